/*
 * Registers Light's fields for reflection, finds the light in use and holds the shared
 * RenderSettings.
 */
#include "engine/render/light.h"

#include "engine/core/active_registry.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"

namespace engine {

ENGINE_REFLECT(Light) {
  type.Base<Behaviour>();
  type.Field("color", &Light::color).Field("intensity", &Light::intensity);
}

// Null when no listed light is enabled.
Light* Light::active() {
  for (Component* c : ActiveRegistry::ListFor(typeid(Light)))
    if (auto* l = static_cast<Light*>(c); l->enabled()) return l;
  return nullptr;
}

// The static `resets` registers the callback just once; a reset assigns over `s`, so references
// stay valid.
RenderSettings& RenderSettings::current() {
  static RenderSettings s;
  static const bool resets = (Runtime::OnReset([] { s = RenderSettings{}; }), true);
  (void)resets;
  return s;
}

}  // namespace engine
