// Carries its object along a path every frame at a constant speed, 5 m above the path
// plus an offset; the rotation is left alone.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/path.h"

class PathTravel : public engine::Behaviour {
 public:
  engine::Path path_Creator;
  float speed = 5;  // metres per second
  float distanceTravelled = 0;
  engine::Vector3 offset{0, 0, 0};
  float currentTime = 0;  // seconds since the mover started

 protected:
  void Update() override;
};
