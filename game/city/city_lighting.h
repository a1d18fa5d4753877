// The gameplay scene's ambient light, fog and sky, kept with the scene: the engine holds them
// as global settings, which this behaviour sets when its object is enabled.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

class CityLighting : public engine::Behaviour {
 public:
  engine::Color ambientLight{0.45f, 0.47f, 0.52f, 1};
  bool fog = true;
  engine::Color fogColor{0.7f, 0.8f, 0.9f, 1};
  float fogStartDistance = 50;  // metres
  float fogEndDistance = 300;   // metres
  bool sky = true;              // a sky fading to the fog at the horizon, not a flat colour

  void Apply() const;

 protected:
  void OnEnable() override { Apply(); }
};
