// Keeps a mini-map marker over its parent and inside the mini-map's circle.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class StayInside : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> MinimapCam;
  float MinimapSize = 0;  // metres: radius of the mini-map's visible circle
  engine::Vector3 TempV3{0, 0, 0};

 protected:
  // Over the parent, at the marker's own height.
  void Update() override;
  // Back onto the circle's edge when it lies outside.
  void LateUpdate() override;
};
