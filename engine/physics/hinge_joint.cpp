/*
 * Registers a hinge joint with the physics world while it is enabled, lists its settings for
 * reflection, and reads its angle from the Bullet constraint owned by the joint's slot.
 */
#include "engine/physics/hinge_joint.h"

#include "engine/core/reflection.h"
#include "engine/physics/detail/world.h"

namespace engine {

using physics_detail::World;

ENGINE_RECORD(JointLimits) { type.Field("min", &JointLimits::min).Field("max", &JointLimits::max); }
ENGINE_REFLECT(HingeJoint) {
  type.Base<Behaviour>();
  type.Field("connectedBody", &HingeJoint::connectedBody)
      .Field("anchor", &HingeJoint::anchor)
      .Field("axis", &HingeJoint::axis)
      .Field("autoConfigureConnectedAnchor", &HingeJoint::autoConfigureConnectedAnchor)
      .Field("connectedAnchor", &HingeJoint::connectedAnchor)
      .Field("useLimits", &HingeJoint::useLimits)
      .Field("limits", &HingeJoint::limits);
}

HingeJoint::~HingeJoint() {
  if (slot_) World::Get().Remove(*this);
}

void HingeJoint::OnEnable() { World::Get().Add(*this); }
void HingeJoint::OnDisable() { World::Get().Remove(*this); }

// With no slot or no constraint this gives 0, so 0 alone does not prove the hinge is at rest.
// Bullet answers in radians: pi/2 comes back as 90.
float HingeJoint::angle() const {
  if (!slot_ || !slot_->constraint) return 0;
  return glm::degrees(slot_->constraint->getHingeAngle());
}

}  // namespace engine
