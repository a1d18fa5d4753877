// A plain car driver for rigs that need no game rules: steering, throttle, a foot brake
// that turns into reverse once the car has stopped, and a hand brake on the rear wheels.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

class StockCarController : public engine::Behaviour {
 public:
  // Front-left, front-right, rear-left, rear-right; the first two steer.
  std::vector<engine::Ref<engine::WheelCollider>> wheels;
  engine::Ref<engine::Rigidbody> body;
  float maxSteerAngle = 25;      // degrees
  float motorTorque = 400;       // newton metres per wheel at full throttle
  float reverseTorque = 200;     // newton metres per wheel at full reverse
  float brakeTorque = 2000;      // newton metres per wheel at full foot brake
  float handBrakeTorque = 4000;  // newton metres on each rear wheel
  float stoppedSpeed = 0.5f;     // m/s: below this the foot brake reverses

  // Each input is clamped: steering -1..1, accel 0..1 (positive part), footbrake 0..1
  // taken from the negative part (-1 full), handbrake 0..1.
  void Move(float steering, float accel, float footbrake, float handbrake);
};
