/*
 * Settles which two hinges a rope segment uses, taking them from its own object when the ones set
 * do not qualify.
 */
#include "game/city/hinge_joint_day.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

ENGINE_REFLECT(HingeJointDay) {
  type.Base<engine::Behaviour>();
  type.Field("joint_Foward", &HingeJointDay::joint_Foward).Field("joint_Backward", &HingeJointDay::joint_Backward);
}

void HingeJointDay::Awake() {
  // Two different joints are kept as set; in any other case both are replaced below, even if one
  // of them was set.
  if (joint_Foward && joint_Backward && joint_Foward.get() != joint_Backward.get()) return;
  const std::vector<engine::HingeJoint*> joints = gameObject().GetComponents<engine::HingeJoint>();
  if (joints.size() < 2) {
    engine::Log::Error("HingeJointDay on '" + gameObject().name() + "': needs two HingeJoints, has " +
                       std::to_string(joints.size()));
    return;
  }
  joint_Foward = engine::Ref<engine::HingeJoint>(joints[0]);
  joint_Backward = engine::Ref<engine::HingeJoint>(joints[1]);
}
