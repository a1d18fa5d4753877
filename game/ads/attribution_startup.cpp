/*
 * Sets up the attribution SDK from two scene fields when the component wakes.
 */
#include "game/ads/attribution_startup.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "sdk/attribution/attribution.h"

void AttributionStartup::Awake() {
  // Once set up, a later component changes nothing, and its empty fields are not reported either.
  if (sdk::attribution::IsInitialized()) return;
  if (devKey.empty() || appId.empty()) {
    engine::Log::Error("Attribution: the scene gives no developer key or no app id; the SDK is not set up");
    return;
  }
  sdk::attribution::Init(devKey, appId);
}

ENGINE_REFLECT(AttributionStartup) {
  type.Base<engine::Behaviour>();
  type.Field("devKey", &AttributionStartup::devKey);
  type.Field("appId", &AttributionStartup::appId);
}
