/*
 * Move turns the driver's inputs into motor torque, brake torque and steering on the wheel
 * colliders. It keeps no state between calls: the body's current forward speed decides whether the
 * foot brake slows or reverses, and each call overwrites the torques of the one before.
 */
#include "game/vehicle/stock_car_controller.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/transform.h"

ENGINE_REFLECT(StockCarController) {
  type.Base<engine::Behaviour>();
  type.Field("wheels", &StockCarController::wheels)
      .Field("body", &StockCarController::body)
      .Field("maxSteerAngle", &StockCarController::maxSteerAngle)
      .Field("motorTorque", &StockCarController::motorTorque)
      .Field("reverseTorque", &StockCarController::reverseTorque)
      .Field("brakeTorque", &StockCarController::brakeTorque)
      .Field("handBrakeTorque", &StockCarController::handBrakeTorque)
      .Field("stoppedSpeed", &StockCarController::stoppedSpeed);
}

void StockCarController::Move(float steering, float accel, float footbrake, float handbrake) {
  steering = std::clamp(steering, -1.0f, 1.0f);
  accel = std::clamp(accel, 0.0f, 1.0f);
  footbrake = -std::clamp(footbrake, -1.0f, 0.0f);
  handbrake = std::clamp(handbrake, 0.0f, 1.0f);
  // Without a body the speed counts as 0, so with the default stoppedSpeed the foot brake reverses
  // at once.
  const float forwardSpeed = body ? glm::dot(body->velocity(), transform().forward()) : 0.0f;
  // The foot brake slows a car that rolls forward, and backs up a stopped one.
  const bool reversing = footbrake > 0 && forwardSpeed < stoppedSpeed;
  // Reversing ignores the throttle. With the defaults, half foot brake gives a brake torque of
  // 1000 at 3 m/s, but a motor torque of -100 once the car is below 0.5 m/s.
  const float motor = reversing ? -footbrake * reverseTorque : accel * motorTorque;
  const float brake = reversing ? 0.0f : footbrake * brakeTorque;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    engine::WheelCollider* w = wheels[i].get();
    if (!w) continue;
    w->motorTorque = motor;
    w->brakeTorque = brake + (i >= 2 ? handbrake * handBrakeTorque : 0.0f);
    if (i < 2) w->steerAngle = steering * maxSteerAngle;
  }
}
