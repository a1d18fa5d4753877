// Procedural poses of people, driven by named triggers: "idle" stands, "walk" swings
// arms and legs, "die" lays the body down. Other trigger names are refused with a warning.
//
// The pose is applied after all updates to descendants found by name:
//   "Body"                      pivot at the feet; tilts forward by bodyTilt() degrees.
//   "LeftArm", "RightArm",      pivots at shoulder and hip; swing about their x axis,
//   "LeftLeg", "RightLeg"       arms opposite to the legs on the same side.
// Missing parts are simply not moved, so game code may also read the state itself.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Animator final : public Behaviour {
 public:
  enum class State { Idle, Walk, Die };

  float speed = 1;                // multiplies the time of the whole pose
  float walkCycleSeconds = 0.8f;  // one full step of both legs
  float swingDegrees = 35;        // largest limb swing while walking
  float fallSeconds = 0.4f;       // time to lie down after "die"

  // "idle", "walk" or "die"; another name logs a warning and changes nothing.
  void SetTrigger(const std::string& name);
  State state() const { return state_; }
  std::string stateName() const;

  // Limb swing now, in degrees (positive: left leg forward); 0 when still.
  float limbSwing() const;
  // How far the body has tipped over, 0 (standing) to 90 degrees (lying).
  float bodyTilt() const { return tilt_; }

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  struct Part {
    Ref<Transform> transform;
    Quaternion rest{1, 0, 0, 0};
    bool bound = false;
  };
  void Bind();
  void Pose(Part& part, float degrees);

  State state_ = State::Idle;
  float phase_ = 0;       // seconds into the walk cycle
  float swingScale_ = 0;  // eases the swing in and out, 0..1
  float tilt_ = 0;
  bool bound_ = false;
  Part body_, leftArm_, rightArm_, leftLeg_, rightLeg_;
};

}  // namespace engine
