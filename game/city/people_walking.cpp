#include "game/city/people_walking.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/tween/value_tweens.h"
#include "game/base/level_events.h"
#include "game/base/scene_events.h"

ENGINE_REFLECT(PeopleWalking) {
  type.Base<engine::Behaviour>();
  type.Field("animator", &PeopleWalking::animator).Method("BiDa", &PeopleWalking::BiDa);
}

namespace {
constexpr float kLieSeconds = 1;  // real time a struck pedestrian lies there
}  // namespace

void PeopleWalking::BiDa() {
  struck_ = true;
  Sequence_Walking_Ref.Kill();
  if (animator) animator->SetTrigger("die");
  // The loss belongs to the level, which hears of the strike and ends a second later.
  SceneEvents::Publish(PedestrianStruck{});
  engine::Ref<engine::GameObject> self(&gameObject());
  engine::tween::DOVirtual::DelayedCall(
      kLieSeconds,
      [self] {
        if (engine::GameObject* go = self.get()) engine::Runtime::Destroy(*go);
      },
      true)
      .SetOwner(*this);
}
