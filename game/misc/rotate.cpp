/*
 * Turns objects in three ways: Rotate advances its own angle each frame, while AutoRotate and
 * RotateUI leave the motion to endless tweens. On enabling again, Rotate continues from its angle,
 * AutoRotate keeps a tween that is still active, and RotateUI starts afresh.
 */
#include "game/misc/rotate.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"

ENGINE_REFLECT(Rotate) {
  type.Base<engine::Behaviour>();
  type.Field("angle", &Rotate::angle);
}

ENGINE_REFLECT(AutoRotate) { type.Base<engine::Behaviour>(); }

ENGINE_REFLECT(RotateUI) {
  type.Base<engine::Behaviour>();
  type.Field("Time_Rotate", &RotateUI::Time_Rotate)
      .Field("Direction_Rotate", &RotateUI::Direction_Rotate)
      .Field("Ease_Rotate", &RotateUI::Ease_Rotate)
      .Field("LoopType", &RotateUI::LoopType);
}

void Rotate::OnEnable() {
  if (started_) return;
  started_ = true;
  // Taken once, from the object's placement, replacing a value loaded into the field.
  angle = transform().eulerAngles();
}

void Rotate::Update() {
  angle.y += engine::Time::deltaTime() * kDegreesPerSecond;
  transform().eulerAngles(angle);
}

void AutoRotate::OnEnable() {
  // A second additive tween on the same axis would add its turn to the first.
  if (spin_.IsActive()) return;
  spin_ = engine::tween::DORotate(transform(), {0, 360, 0}, kSecondsPerTurn, engine::tween::RotateMode::LocalAxisAdd);
  // Linear easing keeps the speed even where one lap meets the next.
  spin_.SetEase(engine::tween::Ease::Linear).SetLoops(-1, engine::tween::LoopType::Restart);
}

void RotateUI::OnEnable() {
  spin_.Kill();
  spin_ = engine::tween::DORotate(transform(), Direction_Rotate, Time_Rotate, engine::tween::RotateMode::Fast);
  spin_.SetEase(Ease_Rotate).SetLoops(-1, LoopType);
}
