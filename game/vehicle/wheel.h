// One wheel of the player's car: the simulated wheel, the mesh that shows it and its axle.
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/physics/wheel_collider.h"

enum class Axel : int { front = 0, rear = 1 };

struct Wheel {
  engine::Ref<engine::GameObject> Wheel_Model;        // posed on the simulated wheel every frame
  engine::Ref<engine::WheelCollider> Wheel_Collider;  // receives torque, brake and steering
  Axel axel = Axel::front;

  // Binds the entry to a body's wheel; the axle stays as the scene set it.
  void InitWheel(engine::WheelCollider* collider, engine::GameObject* model) {
    Wheel_Collider = engine::Ref<engine::WheelCollider>(collider);
    Wheel_Model = engine::Ref<engine::GameObject>(model);
  }
};
