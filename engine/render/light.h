// The scene's one directional light, and the ambient light and fog of the scene.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Shines along its transform's forward. The first active, enabled one is used.
class Light final : public Behaviour {
 public:
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  static Light* active();
};

// Scene-wide look; back to the defaults on Runtime::Reset.
struct RenderSettings {
  Color ambientLight{0.45f, 0.47f, 0.52f, 1};
  bool fog = false;
  Color fogColor{0.7f, 0.8f, 0.9f, 1};
  float fogStartDistance = 50;  // metres from the camera: no fog nearer
  float fogEndDistance = 300;   // metres: only fog colour from here on
  // Perspective cameras that clear to a colour draw a sky behind everything instead:
  // `skyZenith` overhead fading to the fog colour (the camera's clear colour without
  // fog) at the horizon, with a glow round the sun.
  bool sky = false;
  Color skyZenith{0.36f, 0.6f, 0.9f, 1};

  static RenderSettings& current();
};

}  // namespace engine
