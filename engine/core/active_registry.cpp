#include "engine/core/active_registry.h"

namespace engine {

std::unordered_map<std::type_index, std::vector<Component*>>& ActiveRegistry::lists() {
  static std::unordered_map<std::type_index, std::vector<Component*>> m;
  return m;
}

std::vector<Component*>& ActiveRegistry::ListFor(std::type_index type) { return lists()[type]; }

void ActiveRegistry::Join(Component& c) {
  if (c.registered_) return;
  auto& list = ListFor(typeid(c));
  c.registryIndex_ = list.size();
  list.push_back(&c);
  c.registered_ = true;
}

void ActiveRegistry::Leave(Component& c) {
  if (!c.registered_) return;
  auto& list = ListFor(typeid(c));
  // Keep the order of the others: the first joined stays the one found first.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(c.registryIndex_));
  for (std::size_t i = c.registryIndex_; i < list.size(); ++i) list[i]->registryIndex_ = i;
  c.registered_ = false;
}

void ActiveRegistry::Clear() {
  // The lists stay: First<T>() keeps a reference to its own.
  for (auto& [type, list] : lists()) {
    for (Component* c : list) c->registered_ = false;
    list.clear();
  }
}

}  // namespace engine
