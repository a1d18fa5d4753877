// The components that sit on active objects, by type: "the active T" in constant time.
#pragma once
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class ActiveRegistry {
 public:
  // The first active component whose type is exactly T, else the first active one that
  // derives from T, else null.
  template <class T>
  static T* First() {
    static std::vector<Component*>& exact = ListFor(typeid(T));
    if (!exact.empty()) return static_cast<T*>(exact.front());
    return FindDerived<T>();
  }
  // Every active component that is a T.
  template <class T>
  static std::vector<T*> All() {
    std::vector<T*> out;
    for (auto& [type, list] : lists())
      for (Component* c : list)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }

  static std::vector<Component*>& ListFor(std::type_index type);
  static void Join(Component& c);
  static void Leave(Component& c);
  static void Clear();

 private:
  template <class T>
  static T* FindDerived() {
    for (auto& [type, list] : lists())
      if (!list.empty())
        if (auto* t = dynamic_cast<T*>(list.front())) return t;
    return nullptr;
  }
  static std::unordered_map<std::type_index, std::vector<Component*>>& lists();
};

// The first active object's component of type T (see ActiveRegistry::First).
template <class T>
T* FindObjectOfType() { return ActiveRegistry::First<T>(); }
template <class T>
std::vector<T*> FindObjectsOfType() { return ActiveRegistry::All<T>(); }

}  // namespace engine
