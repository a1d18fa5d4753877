/*
 * Walks a passenger to the car or home by tweening its transform. Both walks share one sequence
 * handle, so whatever starts or ends a walk kills the old sequence first. The move's completion
 * carries control on: to the caller's callback at the car, to the drop-off event at home.
 */
#include "game/city/person_taxi.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "game/city/facing.h"
#include "game/base/level_events.h"
#include "game/base/scene_events.h"

ENGINE_REFLECT(PersonTaxi) {
  type.Base<engine::Behaviour>();
  type.Field("Time_Move", &PersonTaxi::Time_Move)
      .Field("animator", &PersonTaxi::animator)
      .Method("LenXe", &PersonTaxi::LenXe);
}

namespace {
constexpr float kTurnSeconds = 0.5f;
}  // namespace

void PersonTaxi::Awake() {
  // The passenger comes out walking; the template's animator stands idle.
  Trigger("walk");
}

void PersonTaxi::Trigger(const char* name) {
  // Without an animator the passenger still walks, only its animation stays unchanged.
  if (animator) animator->SetTrigger(name);
}

// `from` only gives the direction to face; the move starts where the passenger stands. The turn
// comes first, so with Time_Move 3 the callback runs after 3.5 seconds.
void PersonTaxi::DiDenXe(const engine::Vector3& from, const engine::Vector3& to, std::function<void()> call_Back) {
  sequence_Di_Xe_Grab.Kill();
  sequence_Di_Xe_Grab = engine::tween::NewSequence();
  sequence_Di_Xe_Grab.SetOwner(*this);
  engine::Transform& self = transform();
  sequence_Di_Xe_Grab.Append(
      engine::tween::DORotateQuaternion(self, FacingAlong(to - from, self.rotation()), kTurnSeconds));
  sequence_Di_Xe_Grab.Append(engine::tween::DOMove(self, to, Time_Move).OnComplete([this, call_Back] {
    Trigger("idle");
    if (call_Back) call_Back();
  }));
}

void PersonTaxi::LenXe() {
  sequence_Di_Xe_Grab.Kill();
  engine::Runtime::Destroy(gameObject());
}

void PersonTaxi::DiVe(const engine::Vector3& to) {
  sequence_Di_Xe_Grab.Kill();
  Trigger("walk");
  sequence_Di_Xe_Grab = engine::tween::NewSequence();
  sequence_Di_Xe_Grab.SetOwner(*this);
  engine::Transform& self = transform();
  sequence_Di_Xe_Grab.Append(
      engine::tween::DORotateQuaternion(self, FacingAlong(to - self.position(), self.rotation()), kTurnSeconds));
  // Joined, not appended: the passenger turns while already walking, so with Time_Move 3 it
  // arrives after 3 seconds, not 3.5.
  sequence_Di_Xe_Grab.Join(engine::tween::DOMove(self, to, Time_Move).OnComplete([this] {
    SceneEvents::Publish(DropOffDone{});
    engine::Runtime::Destroy(gameObject());
  }));
}
