// A wheel on a Rigidbody (on the body's object or a child of it): a ray cast straight down
// the suspension each step, a spring and damper, tyre friction, motor and brake torque
// and steering. See docs/physics.md for how torque becomes force.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct WheelSlot;
class World;
}  // namespace physics_detail

struct JointSpring {
  float spring = 0;          // newtons per metre
  float damper = 0;          // newton seconds per metre
  float targetPosition = 0;  // rest point along the travel: 0 fully extended, 1 fully compressed
};

// Grip of the tyre along one direction: coefficients of the load, scaled by stiffness.
struct WheelFrictionCurve {
  float extremumValue = 1;      // while the tyre grips
  float asymptoteValue = 0.5f;  // once it slides
  float stiffness = 1;
};

class WheelCollider final : public Behaviour {
 public:
  ~WheelCollider() override;

  Vector3 center{0, 0, 0};          // metres, local: the top of the suspension travel
  float radius = 0.5f;              // metres
  float mass = 20;                  // kilograms, for the spin of a wheel off the ground
  float suspensionDistance = 0.3f;  // metres of travel below `center`
  JointSpring suspensionSpring{35000, 4500, 0.5f};
  WheelFrictionCurve forwardFriction{1, 0.5f, 1};
  WheelFrictionCurve sidewaysFriction{1, 0.75f, 1};
  float wheelDampingRate = 0.25f;  // newton metre seconds, slows a wheel off the ground

  // Inputs, read every step.
  float motorTorque = 0;  // newton metres, positive drives forward
  float brakeTorque = 0;  // newton metres, >= 0; positive infinity holds the wheel
  float steerAngle = 0;   // degrees about the wheel's up axis, positive turns right

  // The visible wheel: centre and rotation in world space, steered and spinning.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  bool isGrounded() const;
  float rpm() const;  // revolutions per minute, positive rolling forward
  Rigidbody* attachedRigidbody() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::World;
  physics_detail::WheelSlot* slot_ = nullptr;
};

}  // namespace engine
