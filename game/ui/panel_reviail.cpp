/*
 * Runs the countdown as a tween that writes the label and finally reveals the decline button.
 * OnEnable starts it, and Update watches for an ad appearing or closing, comparing with covered_
 * so that it acts on changes alone.
 */
#include "game/ui/panel_reviail.h"

#include "engine/core/reflection.h"
#include "engine/tween/value_tweens.h"
#include "game/ui/hud_ads.h"
#include "game/base/number_text.h"

ENGINE_REFLECT(PanelReviail) {
  type.Base<engine::Behaviour>();
  type.Field("Text_Count_Down", &PanelReviail::Text_Count_Down)
      .Field("Time_Start_Count_Down", &PanelReviail::Time_Start_Count_Down)
      .Field("Button_No_Thanks", &PanelReviail::Button_No_Thanks);
}

void PanelReviail::OnEnable() {
  covered_ = Ad_On_Screen();
  StartCountDown();
  // The pause follows StartCountDown because that call replaces countDown_ with a new, running
  // tween.
  if (covered_) countDown_.Pause();
}

void PanelReviail::Update() {
  const bool covered = Ad_On_Screen();
  if (covered == covered_) return;
  covered_ = covered;
  if (covered)
    countDown_.Pause();
  else
    StartCountDown();  // the player sees the panel again: the whole countdown is theirs
}

void PanelReviail::StartCountDown() {
  Time_Current_Count_Down = Time_Start_Count_Down;
  if (Button_No_Thanks) Button_No_Thanks->SetActive(false);
  if (Text_Count_Down) Text_Count_Down->text = PaddedRounded(Time_Start_Count_Down, 1);
  // An old tween left alive would go on writing the label and could reveal the button before the
  // new countdown ends.
  countDown_.Kill();
  countDown_ = engine::tween::DOVirtual::Float(5, 0, 5,
                                               [this](float value) {
                                                 Time_Current_Count_Down = value;
                                                 // The value is the seconds left, rounded: 4.6 shows
                                                 // as 5 and 4.4 as 4.
                                                 if (Text_Count_Down) Text_Count_Down->text = PaddedRounded(value, 1);
                                               })
                   .SetEase(engine::tween::Ease::Linear)  // one digit a second
                   .OnComplete([this] {
                     if (Button_No_Thanks) Button_No_Thanks->SetActive(true);
                   })
                   .SetOwner(gameObject());
}
