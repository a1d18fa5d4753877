/*
 * Hands the shown model back and forth between a tween, a coroutine and physics. A selection plays
 * the drop and then starts the spin coroutine; a drag stops that coroutine and lets torque turn
 * the body, and the end of the drag makes the body kinematic and restarts it. StartSpin and
 * StopSpin keep the single handle in spinning_.
 */
#include "game/ui/turntable.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"

ENGINE_REFLECT(CarSelectedHelper) {
  type.Base<engine::Behaviour>();
  type.Field("Transform_Car_Selected", &CarSelectedHelper::Transform_Car_Selected)
      .Field("rig_Car_Selected", &CarSelectedHelper::rig_Car_Selected)
      .Field("speed_Rotate_Nature", &CarSelectedHelper::speed_Rotate_Nature)
      .Field("force_Rotate_By_Handler", &CarSelectedHelper::force_Rotate_By_Handler);
}

void CarSelectedHelper::SetCarSelected(engine::Transform* model) {
  if (!model) {
    engine::Log::Error("CarSelectedHelper: no display model to put on the turntable");
    return;
  }
  StopSpin();
  // Killing the drop also discards its callback, which would otherwise start the spin for the
  // earlier model.
  drop_.Kill();
  Transform_Car_Selected = engine::Ref<engine::Transform>(model);
  rig_Car_Selected = engine::Ref<engine::Rigidbody>(model->gameObject().GetComponent<engine::Rigidbody>());
  if (rig_Car_Selected) rig_Car_Selected->isKinematic = true;
  IS_ROTATE_NATURE = true;
  IE_Rotate_Nature_Car_Selected_Ref = true;
  drop_ = engine::tween::DOLocalMoveY(*model, -0.1f, 0.1f).SetEase(engine::tween::Ease::InCirc).SetOwner(*this);
  drop_.OnComplete([this, m = engine::Ref<engine::Transform>(model)] {
    // The model may be destroyed during the drop, so the callback holds a reference and checks it.
    if (!m) return;
    drop_ = engine::tween::DOLocalMoveY(*m, 0, 0.1f).SetEase(engine::tween::Ease::OutCirc).SetOwner(*this);
    // The spin begins together with the rise, 0.1 seconds after the selection.
    StartSpin();
  });
}

engine::Coroutine CarSelectedHelper::IE_Rotate_Nature_Car_Selected() {
  // The loop has no end of its own; StopSpin ends it.
  for (;;) {
    if (IS_ROTATE_NATURE && Transform_Car_Selected)
      Transform_Car_Selected->Rotate({0, engine::Time::deltaTime() * speed_Rotate_Nature, 0});
    co_await engine::NextFrame{};
  }
}

void CarSelectedHelper::StartSpin() {
  StopSpin();
  spinning_ = StartCoroutine(IE_Rotate_Nature_Car_Selected());
}

void CarSelectedHelper::StopSpin() {
  if (spinning_) StopCoroutine(spinning_);
  spinning_ = 0;
}

void CarSelectedHelper::OnBeginDrag(engine::PointerEventData& e) {
  if (!IE_Rotate_Nature_Car_Selected_Ref) return;
  StopSpin();
  // A kinematic body ignores torque, so it is made dynamic for the drag.
  if (rig_Car_Selected) rig_Car_Selected->isKinematic = false;
  startPosition_X = e.position.x;
}

void CarSelectedHelper::OnDrag(engine::PointerEventData& e) {
  if (rig_Car_Selected) {
    // Only the direction counts, not the distance: x going from 100 to 120 gives -5 with the
    // default force, and 120 to 110 gives +5.
    const float torque = e.position.x > startPosition_X ? -force_Rotate_By_Handler : force_Rotate_By_Handler;
    rig_Car_Selected->AddTorque({0, torque, 0}, engine::ForceMode::Impulse);
  }
  startPosition_X = e.position.x;
}

void CarSelectedHelper::OnEndDrag(engine::PointerEventData&) {
  if (rig_Car_Selected) rig_Car_Selected->isKinematic = true;
  if (IE_Rotate_Nature_Car_Selected_Ref) StartSpin();
}
