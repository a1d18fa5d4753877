// The tow hitch on the player's car: the hook point where a broken car hangs, the three
// points where the rope's segments are made, and the rope's joints while a broken car is
// on it. The hitch holds one broken car at a time.
#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"

class HingeJointDay;

class CarHelper : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> Diem_Moc_Xe;   // where the broken car hangs, and its facing
  engine::Ref<engine::Rigidbody> Rigidbody_Xe;  // the player's car body
  engine::Ref<engine::Transform> Point_Day_1, Point_Day_2, Point_Day_3;
  engine::Ref<engine::HingeJoint> day1_Foward, day1_Backward, day2_Foward, day2_Backward, day3_Foward, day3_Backward;
  engine::Ref<engine::Rigidbody> bad_Car_GO_Selected;  // the broken car on the hitch now

  // Hooks the broken car whose body is given: it is put on the hook point facing the
  // point's forward and tied to the car by a rope of three segments (car, 1, 2, 3,
  // broken car), so the physics drags it along. Without a body nothing happens (logged);
  // when a segment cannot be made the car is placed but no rope is tied (logged).
  void Lay_Xe_Hu(engine::Rigidbody* Rigidbody_Xe_Hu);
  // Lets the broken car go: segments 1 and 2 are destroyed, segment 3 stays on the broken
  // car (moved with it, so it hangs where it did), which stands frozen (kinematic) at
  // `Position` facing `DirectionFoward`; the car's speed cap is restored and the hitch is
  // empty. With no broken car on the hitch only
  // the cap is restored (logged).
  void Tha_Xe_Hu(const engine::Vector3& Position, const engine::Vector3& DirectionFoward);

  // The hook point's world position; the car's own position when the scene set none.
  engine::Vector3 Position_Diem_Moc_Xe() const;
  engine::Rigidbody* Get_Rigidbody_Xe() const { return Rigidbody_Xe.get(); }

  // The rope folds when pushed: a broken car nearer than this (centre to centre, over
  // the ground) is held off, as a tow bar would, so braking or backing up never rams it
  // into the car.
  static constexpr float kLeastGap = 5.5f;

 protected:
  void FixedUpdate() override;

 private:
  HingeJointDay* MakeSegment(int n);
};
