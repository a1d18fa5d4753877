/*
 * Ties an endless bob and spin and a one-shot hide timer to the component as their owner, starting
 * both on enable.
 */
#include "game/quest/arrow_assign_car_user.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/tween/value_tweens.h"
#include "game/quest/arrow_indicator.h"

ENGINE_REFLECT(ArrowAssignCarUser) {
  type.Base<engine::Behaviour>();
  type.Field("time_Deactive", &ArrowAssignCarUser::time_Deactive);
}

void ArrowAssignCarUser::OnEnable() {
  // The callback tests this Ref before using it, so it does nothing if the Ref is empty when the
  // delay ends.
  engine::Ref<engine::GameObject> self(&gameObject());
  engine::tween::DOVirtual::DelayedCall(
      time_Deactive,
      [self] {
        if (self) self->SetActive(false);
      },
      true)
      .SetOwner(*this);
  StartBobAndSpin(*this);
}
