// The components that sit on active objects, by type: "the active T" in constant time,
// "every active T" in the time it takes to list them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class ActiveRegistry {
 public:
  // The active components of one exact type, in the order they joined. A component that
  // leaves leaves a null behind until the list is next compacted.
  struct TypeList {
    std::vector<Component*> items;
    std::size_t holes = 0;
    std::size_t order = 0;         // when the type was first seen
    std::size_t viewsChecked = 0;  // how many views this type has been sorted into
  };
  // The exact types whose components are a T, in the order the types were first seen.
  // Which types belong is decided once per type, when its first component joins.
  struct View {
    bool (*matches)(const Component&);
    std::vector<TypeList*> lists;
  };

  // The first active component whose type is exactly T, else the first active one that
  // derives from T, else null.
  template <class T> static T* First() {
    static TypeList& exact = ListOf(typeid(T));
    if (Component* c = FirstIn(exact)) return static_cast<T*>(c);
    for (TypeList* list : ViewOf<T>().lists)
      if (Component* c = FirstIn(*list)) return static_cast<T*>(c);
    return nullptr;
  }
  // Every active component that is a T.
  template <class T> static std::vector<T*> All() {
    std::vector<T*> out;
    for (TypeList* list : ViewOf<T>().lists)
      for (Component* c : list->items)
        if (c) out.push_back(static_cast<T*>(c));
    return out;
  }

  // The active components of exactly this type, without holes.
  static std::vector<Component*>& ListFor(std::type_index type);
  static void Join(Component& c);
  static void Leave(Component& c);
  static void Clear();

  // Counts changes to which components are live and where objects hang: joins, leaves,
  // behaviours enabled or disabled, transforms reparented or reordered. A cache built
  // from the hierarchy is still good while the count is the one it was built at.
  static std::uint64_t changes() { return changes_; }
  static void Changed() { ++changes_; }

 private:
  static inline std::uint64_t changes_ = 0;
  template <class T> static View& ViewOf() {
    static View& view = AddView([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    return view;
  }
  static View& AddView(bool (*matches)(const Component&));
  static TypeList& ListOf(std::type_index type);
  static Component* FirstIn(TypeList& list);
  static void Compact(TypeList& list);
  static void Sort(TypeList& list, const Component& sample);
};

// The first active object's component of type T (see ActiveRegistry::First).
template <class T> T* FindObjectOfType() { return ActiveRegistry::First<T>(); }
template <class T> std::vector<T*> FindObjectsOfType() { return ActiveRegistry::All<T>(); }

}  // namespace engine
