// The player's car built in code: a 1000 kg body on four wheel colliders with the
// driving model, health, collisions and skills on its root, the body mesh, four wheel
// meshes posed on the simulated wheels, and a mini-map marker. Tuned to drive at caps of
// 9 to 15 m/s: it stays on its wheels at full lock and stops within a few metres when
// the throttle is let go. The tow hitch hangs a broken car 7.2 m behind the car's centre
// on three 1 m rope segments.
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/car_collision.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_health.h"
#include "game/vehicle/car_helper.h"
#include "game/vehicle/car_skill.h"

struct PlayerCarRig {
  engine::GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
  CarController2* controller = nullptr;
  CarHealth* health = nullptr;
  CarCollision* collision = nullptr;
  CarSkill* skill = nullptr;
  CarHelper* hitch = nullptr;
  engine::WheelCollider* wheels[4] = {};  // front-left, front-right, rear-left, rear-right
  engine::Transform* mapIcon = nullptr;
};

// The car standing at `position` (its wheels' contact height) facing `rotation`'s
// forward, in the active scene. Its speed is set up from `speed` (0 to 100).
PlayerCarRig BuildPlayerCar(const engine::Vector3& position, const engine::Quaternion& rotation,
                            const engine::Color& paint, float speed = 60);
