// An object of a scene: a name, a tag, a layer, an active flag, a transform and the
// components it carries. The scene owns it; code keeps Ref<GameObject>.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  // A new empty object in the active scene.
  static GameObject& Create(const std::string& name = "GameObject");
  // The first active object with this name, or null.
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  const std::string& name() const { return name_; }
  void name(const std::string& n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void tag(const std::string& t) { tag_ = t; }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void layer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  Scene* scene() const { return scene_; }
  bool destroyed() const { return destroyed_; }

  Transform& transform() const { return *transform_; }

  template <class T, class... Args> T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
      child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T> T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Adds an already built component (used by scene files and templates).
  void Attach(std::unique_ptr<Component> component);

 private:
  // `c` as a T, or null. An object of a final class has exactly that class: its type is
  // compared, which costs much less than a cast searching the class tree (look-ups of
  // the engine's components run many times a frame). For other classes the cast's answer
  // for each component class is kept: no class here inherits virtually, so whether a class
  // is a T, and where its T part lies, is the same for every object of it.
  template <class T> static T* As(Component* c) {
    if constexpr (std::is_final_v<T>) {
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      // A small open-addressed table per T and thread, of plain values so that it stays
      // usable while other objects are destroyed at exit; when full, the others are cast.
      struct Known {
        const std::type_info* type;
        std::ptrdiff_t offset;
      };
      constexpr std::size_t kSlots = 64;
      constexpr std::ptrdiff_t kNotT = PTRDIFF_MIN;
      thread_local Known known[kSlots] = {};
      const std::type_info* type = &typeid(*c);
      std::size_t at = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
      for (std::size_t probe = 0; probe < kSlots; ++probe, at = (at + 1) % kSlots) {
        Known& k = known[at];
        if (k.type == type)
          return k.offset == kNotT ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset);
        if (k.type) continue;
        T* t = dynamic_cast<T*>(c);
        k = {type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : kNotT};
        return t;
      }
      return dynamic_cast<T*>(c);
    }
  }

  friend class Runtime;
  friend class Transform;
  friend class Scene;
  friend class SceneFileAccess;
  friend class Behaviour;
  GameObject(std::string name, Scene* scene);
  // Recomputes the active state of this object and its descendants and makes the
  // calls that the change implies.
  void RefreshActive();
  void SyncComponent(Component& c);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool constructed_ = true;  // false while a scene file or template is being read
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  Scene* scene_ = nullptr;
  std::size_t sceneIndex_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace engine
