// The revive panel's countdown: 5 to 0 over five seconds each time the panel is shown,
// then the decline button appears. The countdown only runs while the panel can be seen:
// an ad that opens over it stops it, and it starts again from the top when the ad closes.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"

class PanelReviail : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> Text_Count_Down;
  float Time_Start_Count_Down = 0;
  engine::Ref<engine::GameObject> Button_No_Thanks;
  float Time_Current_Count_Down = 0;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void StartCountDown();
  engine::tween::Tween countDown_;
  bool covered_ = false;
};
