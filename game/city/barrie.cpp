/*
 * Swings a pivot to Offset_Rotate and back to zero, over and over, from Start on. Without a pivot
 * it logs an error and does nothing more.
 */
#include "game/city/barrie.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/tween/transform_tweens.h"

ENGINE_REFLECT(Barrie) {
  type.Base<engine::Behaviour>();
  type.Field("Pivot_Rotate_Barrie", &Barrie::Pivot_Rotate_Barrie)
      .Field("Offset_Rotate", &Barrie::Offset_Rotate)
      .Field("Time_Rotate_Barrie", &Barrie::Time_Rotate_Barrie)
      .Field("Time_Delay", &Barrie::Time_Delay);
}

void Barrie::Start() {
  // Ends any earlier swing first, so two sequences never turn the same pivot.
  sequece_Rotate_Barrie.Kill();
  if (!Pivot_Rotate_Barrie) {
    engine::Log::Error("Barrie on '" + gameObject().name() + "': no Pivot_Rotate_Barrie to swing");
    return;
  }
  engine::Transform& pivot = *Pivot_Rotate_Barrie;
  sequece_Rotate_Barrie = engine::tween::NewSequence();
  sequece_Rotate_Barrie.SetOwner(*this);
  // The pause comes only at Offset_Rotate: with 1 s to rotate and a 2 s delay, one pass takes 4 s.
  sequece_Rotate_Barrie.Append(engine::tween::DOLocalRotate(pivot, Offset_Rotate, Time_Rotate_Barrie))
      .AppendInterval(Time_Delay)
      .Append(engine::tween::DOLocalRotate(pivot, {0, 0, 0}, Time_Rotate_Barrie))
      .SetLoops(-1, engine::tween::LoopType::Yoyo);
}
