/*
 * Tows a broken car on a rope of three jointed segments. Lay_Xe_Hu puts the car at the hitch,
 * makes the segments and links them in a chain; FixedUpdate pushes the broken car away whenever it
 * comes closer than kLeastGap; Tha_Xe_Hu takes the rope down and parks the car. Between those
 * calls bad_Car_GO_Selected holds the towed body, and the stored joints lead the release to the
 * segments.
 */
#include "game/vehicle/car_helper.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "game/city/hinge_joint_day.h"
#include "game/city/spawner.h"
#include "game/vehicle/car_controller2.h"

ENGINE_REFLECT(CarHelper) {
  type.Base<engine::Behaviour>();
  type.Field("Diem_Moc_Xe", &CarHelper::Diem_Moc_Xe)
      .Field("Rigidbody_Xe", &CarHelper::Rigidbody_Xe)
      .Field("Point_Day_1", &CarHelper::Point_Day_1)
      .Field("Point_Day_2", &CarHelper::Point_Day_2)
      .Field("Point_Day_3", &CarHelper::Point_Day_3)
      .Field("day1_Foward", &CarHelper::day1_Foward)
      .Field("day1_Backward", &CarHelper::day1_Backward)
      .Field("day2_Foward", &CarHelper::day2_Foward)
      .Field("day2_Backward", &CarHelper::day2_Backward)
      .Field("day3_Foward", &CarHelper::day3_Foward)
      .Field("day3_Backward", &CarHelper::day3_Backward)
      .Field("bad_Car_GO_Selected", &CarHelper::bad_Car_GO_Selected);
}

namespace {
engine::Rigidbody* BodyOf(HingeJointDay* segment) { return segment->gameObject().GetComponent<engine::Rigidbody>(); }
void Connect(const engine::Ref<engine::HingeJoint>& joint, engine::Rigidbody* body) {
  if (joint) joint->connectedBody = engine::Ref<engine::Rigidbody>(body);
}
void DestroySegmentOf(const engine::Ref<engine::HingeJoint>& joint) {
  if (joint) engine::Runtime::Destroy(joint->gameObject());
}
}  // namespace

engine::Vector3 CarHelper::Position_Diem_Moc_Xe() const {
  return Diem_Moc_Xe ? Diem_Moc_Xe->position() : transform().position();
}

// Any n but 1 or 2 means the third segment. A segment returned from here has both joints and a
// body, so Lay_Xe_Hu can link it without further tests; one that lacks any of them is destroyed so
// that no loose piece stays in the scene.
HingeJointDay* CarHelper::MakeSegment(int n) {
  const engine::Ref<engine::Transform>& point = n == 1 ? Point_Day_1 : n == 2 ? Point_Day_2 : Point_Day_3;
  if (!point) {
    engine::Log::Error("CarHelper on '" + gameObject().name() + "': no Point_Day_" + std::to_string(n));
    return nullptr;
  }
  Spawner* spawner = Spawner::INSTANCE();
  const engine::Vector3 at = point->position();
  const engine::Quaternion facing = point->rotation();
  HingeJointDay* segment = n == 1   ? spawner->Create_Day1(at, facing)
                           : n == 2 ? spawner->Create_Day2(at, facing)
                                    : spawner->Create_Day3(at, facing);
  if (segment && (!segment->joint_Foward || !segment->joint_Backward || !BodyOf(segment))) {
    engine::Log::Error("CarHelper: rope segment " + std::to_string(n) + " '" + segment->gameObject().name() +
                       "' lacks its body or a joint");
    engine::Runtime::Destroy(segment->gameObject());
    return nullptr;
  }
  return segment;
}

void CarHelper::FixedUpdate() {
  engine::Rigidbody* bad = bad_Car_GO_Selected.get();
  engine::Rigidbody* car = Rigidbody_Xe.get();
  if (!bad || !car || bad->isKinematic) return;
  engine::Vector3 d = bad->transform().position() - car->transform().position();
  d.y = 0;
  const float gap = glm::length(d);
  if (gap >= kLeastGap || gap < 1e-3f) return;
  const engine::Vector3 n = d / gap;
  // No closing speed along the line, and the lost ground won back within a few steps.
  const engine::Vector3 v = bad->velocity();
  // n points from the car to the broken one, so a positive value means that they are drawing
  // apart.
  const float closing = glm::dot(v - car->velocity(), n);
  // Being 0.2 m short with a step of 0.02 s gives 0.2 / 0.08 = 2.5 m/s. If the bodies approach at
  // 1 m/s, closing is -1 and 3.5 m/s is added along n; sideways motion is left alone.
  const float recover = (kLeastGap - gap) / (4 * engine::Time::fixedDeltaTime());
  if (closing < recover) bad->velocity(v + n * (recover - closing));
}

void CarHelper::Lay_Xe_Hu(engine::Rigidbody* Rigidbody_Xe_Hu) {
  if (!Rigidbody_Xe_Hu) {
    engine::Log::Error("CarHelper: Lay_Xe_Hu without a broken car's body; nothing is hooked");
    return;
  }
  // Set before the rope is made, so if a segment fails the car still counts as hooked and
  // Tha_Xe_Hu can set it down.
  bad_Car_GO_Selected = engine::Ref<engine::Rigidbody>(Rigidbody_Xe_Hu);
  engine::Transform& bad = Rigidbody_Xe_Hu->transform();
  bad.position(Position_Diem_Moc_Xe());
  bad.forward(Diem_Moc_Xe ? Diem_Moc_Xe->forward() : transform().forward());

  HingeJointDay* day1 = MakeSegment(1);
  HingeJointDay* day2 = MakeSegment(2);
  HingeJointDay* day3 = MakeSegment(3);
  // A partial rope could not join the two cars, so the pieces that were made go as well. The joint
  // fields have not been changed yet at this point.
  if (!day1 || !day2 || !day3) {
    engine::Log::Error("CarHelper: the tow rope cannot be made; the broken car is not tied");
    for (HingeJointDay* made : {day1, day2, day3})
      if (made) engine::Runtime::Destroy(made->gameObject());
    return;
  }
  day1_Foward = day1->joint_Foward;
  day1_Backward = day1->joint_Backward;
  day2_Foward = day2->joint_Foward;
  day2_Backward = day2->joint_Backward;
  day3_Foward = day3->joint_Foward;
  day3_Backward = day3->joint_Backward;
  // The chain runs car, day1, day2, day3, broken car. A link between two segments is tied from
  // both sides, each naming the other's body; the two ends are tied from the rope's side only.
  Connect(day1_Foward, Rigidbody_Xe.get());
  Connect(day1_Backward, BodyOf(day2));
  Connect(day2_Foward, BodyOf(day1));
  Connect(day2_Backward, BodyOf(day3));
  Connect(day3_Foward, BodyOf(day2));
  Connect(day3_Backward, Rigidbody_Xe_Hu);
}

void CarHelper::Tha_Xe_Hu(const engine::Vector3& Position, const engine::Vector3& DirectionFoward) {
  // The segments are found through their front joints, so this has to come before the resets. The
  // third is spared because it goes along with the broken car.
  DestroySegmentOf(day1_Foward);
  DestroySegmentOf(day2_Foward);
  day1_Foward.reset();
  day1_Backward.reset();
  day2_Foward.reset();
  day2_Backward.reset();
  if (engine::Rigidbody* bad = bad_Car_GO_Selected.get()) {
    engine::Transform& car = bad->transform();
    // The last segment moves with the broken car, so it stays on it where it hung.
    engine::Transform* last = day3_Backward ? &day3_Backward->transform() : nullptr;
    // The segment's pose is taken in the car's local space before the car moves; read afterwards,
    // it would give the offset from the new place.
    const engine::Quaternion toCar = glm::inverse(car.rotation());
    const engine::Vector3 lastAt = last ? toCar * (last->position() - car.position()) : engine::Vector3{};
    const engine::Quaternion lastFacing = last ? toCar * last->rotation() : engine::Quaternion{1, 0, 0, 0};
    bad->isKinematic = true;
    car.position(Position);
    car.forward(DirectionFoward);
    if (last) {
      last->SetPositionAndRotation(car.position() + car.rotation() * lastAt, car.rotation() * lastFacing);
      if (auto* body = last->gameObject().GetComponent<engine::Rigidbody>()) {
        // Otherwise the segment would carry its towing speed into the parked position.
        body->velocity(engine::vec3::zero);
        body->angularVelocity(engine::vec3::zero);
      }
    }
    bad_Car_GO_Selected.reset();  // the hitch is empty again
  } else {
    engine::Log::Error("CarHelper: Tha_Xe_Hu with no broken car on the hitch");
  }
  // Runs even when the hitch was empty, and undoes the cuts made by Take_MaxVelocity_Of_Car.
  if (CarController2* driving = GetComponent<CarController2>()) driving->ResetMaxVelocity();
}
