// Components and behaviours: what objects carry, and the calls the engine makes on them.
#pragma once
#include <cstddef>
#include <string>
#include <typeindex>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Runtime;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;
  // The type name under which the component is registered for scene files.
  std::string typeName() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  bool destroyed() const { return destroyed_; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Runtime;
  friend class ActiveRegistry;
  GameObject* gameObject_ = nullptr;
  bool registered_ = false;  // in the registry of active instances
  std::size_t registryIndex_ = 0;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
};

// A component with an enabled flag and the per-frame calls.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void enabled(bool value);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return running_; }

  // Runs until its first wait at once, then each frame as its waits allow; it stops
  // when this behaviour's object is deactivated or destroyed.
  CoroutineHandle StartCoroutine(Coroutine routine);
  void StopCoroutine(CoroutineHandle handle);
  void StopAllCoroutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // Overrides need not (and should not) call these: the base versions only tell the
  // runtime that the class has no such call, so it stops dispatching it.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnGUI();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  // Physics notifications, called after the step in which they happened.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

 private:
  friend class GameObject;
  friend class Runtime;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool running_ = false;      // OnEnable called, OnDisable not yet
  std::size_t runIndex_ = 0;  // slot in the runtime's list of running behaviours
  // Slots in the per-call lists (FixedUpdate, Update, LateUpdate, OnGUI); a behaviour
  // joins only the lists of the calls its class overrides.
  std::size_t phaseIndex_[4] = {0, 0, 0, 0};
  unsigned char phases_ = 0;
};

}  // namespace engine
