// One segment of the tow rope: a body with two hinges, the forward one toward the
// player's car and the backward one toward the broken car. The hitch connects them.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/hinge_joint.h"

class HingeJointDay : public engine::Behaviour {
 public:
  engine::Ref<engine::HingeJoint> joint_Foward;
  engine::Ref<engine::HingeJoint> joint_Backward;

 protected:
  // A scene file names a component by its object, which carries two hinges: joints not
  // set, or both set to the same one, are taken from the object in order, forward first.
  void Awake() override;
};
