// One visible body of the player's car, with its four wheels; hidden until chosen.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/wheel_collider.h"

class CarSkin : public engine::Behaviour {
 public:
  int ID = 0;  // the catalogue's car ID
  engine::Ref<engine::WheelCollider> F_L_Collider, F_R_Collider, R_L_Collider, R_R_Collider;
  engine::Ref<engine::Transform> F_L_Model, F_R_Model, R_L_Model, R_R_Model;
};
