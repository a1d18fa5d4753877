// The game's singleton bases. Each is a behaviour parameterised by the class that
// derives from it, with one static slot per class; they differ in whether the accessor
// searches on every access, whether it creates an instance, whether the instance
// survives scene loads, and what a second instance does.
//
// A class deriving from MySingleton that overrides Awake calls MySingleton<T>::Awake()
// first: that is the set-up step.
#pragma once
#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/singleton_slot.h"
#include "engine/core/type_name.h"

// Searches on every access (the registry answers in constant time) and creates a blank
// object named after T when no active one exists. No duplicate detection.
template <class T> class BasicSingleton : public engine::Behaviour {
 public:
  static T* INSTANCE() {
    instance = engine::Ref<T>(engine::FindObjectOfType<T>());
    if (!instance)
      instance = engine::Ref<T>(&engine::GameObject::Create(engine::ClassName<T>()).template AddComponent<T>());
    return instance.get();
  }

 private:
  static inline engine::Ref<T> instance;
};

// The showroom classes derive from it under this name; it is BasicSingleton itself.
template <class TGeneric> using MyBasicSingleton = BasicSingleton<TGeneric>;

// One instance for the whole run: the first set up is kept and survives scene loads;
// later copies destroy their objects.
template <class T> class MySingleton : public engine::Behaviour {
 public:
  static T* Instance() {
    if (!_instance) _instance = engine::Ref<T>(engine::FindObjectOfType<T>());
    if (!_instance) {
      engine::GameObject& go = engine::GameObject::Create(engine::ClassName<T>());
      T& created = go.template AddComponent<T>();  // its set-up step registers it
      _instance = engine::Ref<T>(&created);
      engine::Runtime::DontDestroyOnLoad(go);
    }
    return _instance.get();
  }
  static bool IsActive() { return static_cast<bool>(_instance); }
  virtual void OnAwake() {}

 protected:
  void Awake() override { engine::KeepFirstInstance(_instance, *static_cast<T*>(this)); }
  static inline engine::Ref<T> _instance;
};

// Finds the scene's instance while none is held; never creates one, so it may be null.
template <class T> class SimpleSingleton : public engine::Behaviour {
 public:
  static T* Instance() {
    if (!_instance) _instance = engine::Ref<T>(engine::FindObjectOfType<T>());
    return _instance.get();
  }

 private:
  static inline engine::Ref<T> _instance;
};
