#include "game/ui/panel_reviail.h"

#include "engine/core/reflection.h"
#include "engine/tween/value_tweens.h"
#include "game/ui/number_text.h"

ENGINE_REFLECT(PanelReviail) {
  type.Base<engine::Behaviour>();
  type.Field("Text_Count_Down", &PanelReviail::Text_Count_Down)
      .Field("Time_Start_Count_Down", &PanelReviail::Time_Start_Count_Down)
      .Field("Button_No_Thanks", &PanelReviail::Button_No_Thanks);
}

void PanelReviail::OnEnable() {
  Time_Current_Count_Down = Time_Start_Count_Down;
  if (Button_No_Thanks) Button_No_Thanks->SetActive(false);
  countDown_.Kill();
  countDown_ = engine::tween::DOVirtual::Float(5, 0, 5,
                                               [this](float value) {
                                                 Time_Current_Count_Down = value;
                                                 if (Text_Count_Down) Text_Count_Down->text = PaddedRounded(value, 1);
                                               })
                   .OnComplete([this] {
                     if (Button_No_Thanks) Button_No_Thanks->SetActive(true);
                   })
                   .SetOwner(gameObject());
}
