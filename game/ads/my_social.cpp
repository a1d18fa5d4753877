/*
 * Activates the social SDK at start-up: at once when it is already initialised, otherwise from the
 * callback of an initialisation started here. LogEvent starts one too when it finds the SDK not
 * ready.
 */
#include "game/ads/my_social.h"

#include <functional>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "sdk/social/social.h"

void MySocial::Awake() { MySingleton<MySocial>::Awake(); }

void MySocial::OnEnable() {
  if (started_ || _instance.get() != this) return;
  started_ = true;
  if (sdk::social::IsInitialized()) {
    sdk::social::ActivateApp();
    return;
  }
  // Both callbacks test this reference, because the object may be gone by the time the SDK calls
  // them.
  engine::Ref<MySocial> self(this);
  sdk::social::Init(
      [self] {
        if (self) self->InitCallback();
      },
      [self](bool shown) {
        if (self) self->OnHideApp(shown);
      });
}

void MySocial::InitCallback() {
  // The callback alone does not prove success, so the state is asked again.
  if (sdk::social::IsInitialized())
    sdk::social::ActivateApp();
  else
    engine::Log::Info("Failed to initialize the social SDK");
}

void MySocial::OnHideApp(bool isGameShown) { engine::Time::timeScale(isGameShown ? 1.0f : 0.0f); }

void MySocial::LogEvent(const std::string& name) {
  if (sdk::social::IsInitialized()) {
    engine::Log::Info("Social event: " + name);
    sdk::social::LogAppEvent(name);
    return;
  }
  // One shared callback for every initialisation started here; the event is dropped.
  static const std::function<void()> activate = [] {
    if (sdk::social::IsInitialized()) sdk::social::ActivateApp();
  };
  // The callback captures nothing, so it does not depend on this object's lifetime.
  sdk::social::Init(activate);
}

ENGINE_REFLECT(MySocial) { type.Base<engine::Behaviour>(); }
