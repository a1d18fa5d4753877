#include "game/city/people_walking.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/tween/value_tweens.h"
#include "game/session/gameplay_controller.h"

ENGINE_REFLECT(PeopleWalking) {
  type.Base<engine::Behaviour>();
  type.Field("animator", &PeopleWalking::animator).Method("BiDa", &PeopleWalking::BiDa);
}

namespace {
constexpr float kLoseDelaySeconds = 1;  // real time from the strike to the loss
}  // namespace

void PeopleWalking::BiDa() {
  struck_ = true;
  Sequence_Walking_Ref.Kill();
  if (animator) animator->SetTrigger("die");
  // The loss belongs to the level, not to this pedestrian: bound to the gameplay
  // controller, a second strike still counts after the first one took the pedestrian.
  GamePlayController* controller = GamePlayController::INSTANCE();
  engine::Ref<engine::GameObject> self(&gameObject());
  engine::tween::DOVirtual::DelayedCall(
      kLoseDelaySeconds,
      [self] {
        GamePlayController::INSTANCE()->OnGameLose(GamePlayController::kReasonPedestrian);
        if (engine::GameObject* go = self.get()) engine::Runtime::Destroy(*go);
      },
      true)
      .SetOwner(*controller);
}
