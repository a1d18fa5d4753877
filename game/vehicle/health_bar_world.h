// Keeps the screen-space health bar on the car's point on screen, plus a pixel offset.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

class HealthBarWorld : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> car_Target;
  engine::Ref<engine::Camera> main_Camera;
  engine::Vector3 offset{0, 0, 0};                     // pixels added to the car's screen point
  engine::Vector3 cache_Car_Target_Position{0, 0, 0};  // the car's world position last time

  // The gameplay controller calls it every frame once the level runs.
  void UpdatePositionWorldOnScreen();
};
