// The makers' SDK singleton bases, shared by the ad manager and the telemetry starter.
// A class that overrides Awake calls the base's Awake() first: that is the set-up step.
#pragma once
#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/singleton_slot.h"
#include "engine/core/time.h"

namespace vorx_detail {
// The engine's name for an object made without one.
inline const char* const kDefaultObjectName = "New Game Object";

template <class T> T* FindOrCreate(engine::Ref<T>& slot) {
  if (!slot) slot = engine::Ref<T>(engine::FindObjectOfType<T>());
  if (!slot) slot = engine::Ref<T>(&engine::GameObject::Create(kDefaultObjectName).template AddComponent<T>());
  return slot.get();
}
}  // namespace vorx_detail

// The last instance set up wins.
template <class T> class VORX_Singleton : public engine::Behaviour {
 public:
  static T* Instance() { return vorx_detail::FindOrCreate(_instance); }

 protected:
  void Awake() override { _instance = engine::Ref<T>(static_cast<T*>(this)); }
  static inline engine::Ref<T> _instance;
};

// The first instance set up is kept and survives scene loads; later copies destroy
// their objects.
template <class T> class VORX_PersistentSingleton : public engine::Behaviour {
 public:
  static T* Instance() { return vorx_detail::FindOrCreate(_instance); }

 protected:
  void Awake() override { engine::KeepFirstInstance(_instance, *static_cast<T*>(this)); }
  static inline engine::Ref<T> _instance;
};

// The newest copy survives: each copy set up destroys the older ones.
template <class T> class VORX_PersistentHumbleSingleton : public engine::Behaviour {
 public:
  float InitializationTime = 0;
  static T* Instance() { return vorx_detail::FindOrCreate(_instance); }

 protected:
  void Awake() override {
    InitializationTime = static_cast<float>(engine::Time::realtimeSinceStartup());
    engine::Runtime::DontDestroyOnLoad(gameObject());
    for (T* other : engine::FindObjectsOfType<T>())
      if (other != this && other->InitializationTime < InitializationTime)
        engine::Runtime::Destroy(other->gameObject());
    if (!_instance) _instance = engine::Ref<T>(static_cast<T*>(this));
  }
  static inline engine::Ref<T> _instance;
};
