// The tow hitch on the player's car: the hook point, the three rope points and the
// joints of the rope while a broken car hangs on it. Hooking and releasing the broken car
// come with the towing errands; here are the hitch's scene values and its two queries.
#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"

class CarHelper : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> Diem_Moc_Xe;  // where the broken car hangs, and its facing
  engine::Ref<engine::Rigidbody> Rigidbody_Xe;  // the player's car body
  engine::Ref<engine::Transform> Point_Day_1, Point_Day_2, Point_Day_3;
  engine::Ref<engine::HingeJoint> day1_Foward, day1_Backward, day2_Foward, day2_Backward, day3_Foward, day3_Backward;
  engine::Ref<engine::Rigidbody> bad_Car_GO_Selected;  // the broken car on the hitch now

  // The hook point's world position; the car's own position when the scene set none.
  engine::Vector3 Position_Diem_Moc_Xe() const;
  engine::Rigidbody* Get_Rigidbody_Xe() const { return Rigidbody_Xe.get(); }
};
