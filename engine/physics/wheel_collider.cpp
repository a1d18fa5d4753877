/*
 * Exposes the wheel's tuning and input fields to reflection and answers queries about a wheel from
 * the slot the physics world works with. Enabling hands the wheel to the world and disabling takes
 * it back. The getters read slot_ when there is one and otherwise fall back to the component's own
 * fields, or to zero, false or null.
 */
#include "engine/physics/wheel_collider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/physics/detail/world.h"

namespace engine {

using physics_detail::World;

ENGINE_RECORD(JointSpring) {
  type.Field("spring", &JointSpring::spring)
      .Field("damper", &JointSpring::damper)
      .Field("targetPosition", &JointSpring::targetPosition);
}
ENGINE_RECORD(WheelFrictionCurve) {
  type.Field("extremumValue", &WheelFrictionCurve::extremumValue)
      .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
      .Field("stiffness", &WheelFrictionCurve::stiffness);
}
ENGINE_REFLECT(WheelCollider) {
  type.Base<Behaviour>();
  type.Field("center", &WheelCollider::center)
      .Field("radius", &WheelCollider::radius)
      .Field("mass", &WheelCollider::mass)
      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
      .Field("suspensionSpring", &WheelCollider::suspensionSpring)
      .Field("forwardFriction", &WheelCollider::forwardFriction)
      .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
      .Field("motorTorque", &WheelCollider::motorTorque)
      .Field("brakeTorque", &WheelCollider::brakeTorque)
      .Field("steerAngle", &WheelCollider::steerAngle);
}

WheelCollider::~WheelCollider() {
  // Covers a wheel destroyed while it still has a slot, so that the world drops it before the
  // object is gone.
  if (slot_) World::Get().Remove(*this);
}

void WheelCollider::OnEnable() { World::Get().Add(*this); }
void WheelCollider::OnDisable() { World::Get().Remove(*this); }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  // From the transform, so that a car moved by code shows its wheels in place at once.
  const Transform& t = transform();
  const Quaternion frame = t.rotation();
  // Without a slot the wheel hangs at full travel; a negative suspensionDistance counts as 0.
  const float length = slot_ ? slot_->length : std::max(0.0f, suspensionDistance);
  position = t.TransformPoint(center) - frame * vec3::up * length;
  const float steer = std::isfinite(steerAngle) ? steerAngle : 0;
  const float spin = slot_ ? slot_->spin : 0;
  // The rightmost turn applies first: spin about the axle, then steering, then the car's frame.
  // Swapping spin and steer would make a steered axle wobble as the wheel rolls.
  rotation = glm::normalize(frame * AngleAxis(steer, vec3::up) * AngleAxis(spin, vec3::right));
}

bool WheelCollider::isGrounded() const { return slot_ && slot_->body && slot_->grounded; }

// Radians per second to turns per minute: an omega of 10 gives about 95.5.
float WheelCollider::rpm() const { return slot_ ? slot_->omega * 60 / (2 * glm::pi<float>()) : 0; }

Rigidbody* WheelCollider::attachedRigidbody() const { return slot_ && slot_->body ? slot_->body->owner : nullptr; }

}  // namespace engine
