/*
 * Builds a pedestrian's whole walk in advance as one tween sequence: for each way point a move
 * with a turn beside it, then a pause. The route is read through small lookups that log an
 * unusable point and return a zero position or identity rotation, so building carries on. The
 * finished sequence stays in this record and also goes to the PeopleWalking, which kills it when
 * struck.
 */
#include "game/city/sequence_point_walking.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/render/animator.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"
#include "game/city/facing.h"
#include "game/city/people_walking.h"

ENGINE_RECORD(SequencePointWalking) {
  type.Field("Point_Create", &SequencePointWalking::Point_Create)
      .Field("Array_Way_Point_Walking", &SequencePointWalking::Array_Way_Point_Walking)
      .Field("Time_Move", &SequencePointWalking::Time_Move)
      .Field("Time_Rotate", &SequencePointWalking::Time_Rotate)
      .Field("Ease_Walking", &SequencePointWalking::Ease_Walking)
      .Field("temp", &SequencePointWalking::temp);
}

namespace {
constexpr float kPauseSeconds = 2;         // at every way point
constexpr float kWalkAgainSeconds = 1.5f;  // real time into the pause, the walk resumes
}  // namespace

const engine::Transform* SequencePointWalking::WayPoint(int index) const {
  if (index < 0 || index >= static_cast<int>(Array_Way_Point_Walking.size())) {
    engine::Log::Error("SequencePointWalking: no way point " + std::to_string(index) + " (the route has " +
                       std::to_string(Array_Way_Point_Walking.size()) + ")");
    return nullptr;
  }
  const engine::Transform* point = Array_Way_Point_Walking[static_cast<std::size_t>(index)].get();
  if (!point) engine::Log::Error("SequencePointWalking: way point " + std::to_string(index) + " is not set");
  return point;
}

engine::Vector3 SequencePointWalking::Position_Point_Create() const {
  if (!Point_Create) {
    engine::Log::Error("SequencePointWalking: Point_Create is not set");
    return engine::vec3::zero;
  }
  return Point_Create->position();
}

engine::Vector3 SequencePointWalking::Position_Point_Way_ByIndex(int index) const {
  const engine::Transform* point = WayPoint(index);
  return point ? point->position() : engine::vec3::zero;
}

// Uses the way point's own forward axis, not the direction in which a pedestrian arrives there.
engine::Quaternion SequencePointWalking::Rotation_Look_Foward_PointEnd(int index) const {
  const engine::Transform* point = WayPoint(index);
  return point ? engine::LookRotation(point->forward()) : engine::IdentityRotation();
}

void SequencePointWalking::Add_People_Walking(engine::Transform& People_Transform, PeopleWalking& pw) {
  temp = engine::Ref<engine::GameObject>(&People_Transform.gameObject());
  engine::Ref<engine::Animator> animator(People_Transform.gameObject().GetComponentInChildren<engine::Animator>());
  // The record runs one walk at a time, so adding another pedestrian ends the walk built before.
  Sequence_Walking.Kill();
  Sequence_Walking = engine::tween::NewSequence();
  Sequence_Walking.SetOwner(pw);

  const int count = static_cast<int>(Array_Way_Point_Walking.size());
  engine::Vector3 previous = Position_Point_Create();
  engine::Quaternion facing = People_Transform.rotation();
  engine::Ref<PeopleWalking> walker(&pw);
  // The template's animator stands idle; a pedestrian with somewhere to go sets off walking.
  if (count > 0 && animator) animator->SetTrigger("walk");
  for (int i = 0; i < count; ++i) {
    const engine::Vector3 target = Position_Point_Way_ByIndex(i);
    const bool last = i == count - 1;
    engine::tween::Tween move = engine::tween::DOMove(People_Transform, target, Time_Move);
    // Runs on arrival, as the pause begins. The walk animation returns 1.5 s of real time later,
    // ahead of the next move, which waits for the full 2 s pause.
    move.OnComplete([animator, walker, last] {
      if (animator) animator->SetTrigger("idle");
      // After the last way point there is nowhere left to go, so the pedestrian stays idle.
      if (last) return;
      engine::tween::DOVirtual::DelayedCall(
          kWalkAgainSeconds,
          [animator, walker] {
            // A pedestrian struck during the pause stays down.
            if (animator && walker && !walker->struck()) animator->SetTrigger("walk");
          },
          true)
          .SetOwner(*walker);
    });
    Sequence_Walking.Append(move);
    Sequence_Walking.SetEase(Ease_Walking);
    // The tweens have not run yet, so the facing is carried from leg to leg here instead of being
    // read from the transform. Two way points in the same place keep the facing of the leg before.
    facing = FacingAlong(target - previous, facing);
    Sequence_Walking.Join(engine::tween::DORotateQuaternion(People_Transform, facing, Time_Rotate));
    // The pause follows the move and its joined turn: with Time_Move 6 and a shorter turn, each
    // leg takes 8 s.
    Sequence_Walking.AppendInterval(kPauseSeconds);
    previous = target;
  }
  // BiDa stops the walk through this member. An empty route hands over a sequence without steps.
  pw.Sequence_Walking_Ref = Sequence_Walking;
}
