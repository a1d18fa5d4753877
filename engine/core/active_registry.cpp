#include "engine/core/active_registry.h"

#include <algorithm>

namespace engine {
namespace {

struct Registry {
  std::unordered_map<std::type_index, ActiveRegistry::TypeList> types;  // references stay valid
  std::vector<ActiveRegistry::TypeList*> byOrder;
  std::vector<std::unique_ptr<ActiveRegistry::View>> views;  // live as long as the program
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

ActiveRegistry::TypeList& ActiveRegistry::ListOf(std::type_index type) {
  Registry& r = registry();
  auto [it, added] = r.types.try_emplace(type);
  if (added) {
    it->second.order = r.byOrder.size();
    r.byOrder.push_back(&it->second);
  }
  return it->second;
}

ActiveRegistry::View& ActiveRegistry::AddView(bool (*matches)(const Component&)) {
  auto& views = registry().views;
  views.push_back(std::make_unique<View>(View{matches, {}}));
  View& view = *views.back();
  // Types with an active component now are sorted into the new view at once; the others
  // when their next component joins.
  for (TypeList* list : registry().byOrder) {
    if (list->viewsChecked + 1 != views.size()) continue;
    if (Component* c = FirstIn(*list)) {
      if (matches(*c)) view.lists.push_back(list);
      list->viewsChecked = views.size();
    }
  }
  return view;
}

void ActiveRegistry::Sort(TypeList& list, const Component& sample) {
  auto& views = registry().views;
  for (; list.viewsChecked < views.size(); ++list.viewsChecked) {
    View& view = *views[list.viewsChecked];
    if (!view.matches(sample)) continue;
    auto at = std::upper_bound(view.lists.begin(), view.lists.end(), list.order,
                               [](std::size_t order, const TypeList* l) { return order < l->order; });
    view.lists.insert(at, &list);
  }
}

Component* ActiveRegistry::FirstIn(TypeList& list) {
  if (list.holes && !list.items.empty() && !list.items.front()) Compact(list);
  return list.items.empty() ? nullptr : list.items.front();
}

void ActiveRegistry::Compact(TypeList& list) {
  std::erase(list.items, nullptr);
  for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->registryIndex_ = i;
  list.holes = 0;
}

std::vector<Component*>& ActiveRegistry::ListFor(std::type_index type) {
  TypeList& list = ListOf(type);
  if (list.holes) Compact(list);
  return list.items;
}

void ActiveRegistry::Join(Component& c) {
  if (c.registered_) return;
  Changed();
  TypeList& list = ListOf(typeid(c));
  Sort(list, c);
  c.registryIndex_ = list.items.size();
  list.items.push_back(&c);
  c.registered_ = true;
}

void ActiveRegistry::Leave(Component& c) {
  if (!c.registered_) return;
  Changed();
  TypeList& list = ListOf(typeid(c));
  c.registered_ = false;
  // A hole keeps the others' order (the first joined stays the one found first) without
  // renumbering them; holes are squeezed out once they are half the list.
  list.items[c.registryIndex_] = nullptr;
  ++list.holes;
  while (!list.items.empty() && !list.items.back()) {
    list.items.pop_back();
    --list.holes;
  }
  if (list.holes * 2 > list.items.size()) Compact(list);
}

void ActiveRegistry::Clear() {
  Changed();
  // The lists and views stay: First<T>() and the views keep references to them.
  for (TypeList* list : registry().byOrder) {
    for (Component* c : list->items)
      if (c) c->registered_ = false;
    list->items.clear();
    list->holes = 0;
  }
}

}  // namespace engine
