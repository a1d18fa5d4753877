/*
 * Captions each level button, starts its level on a click and shows only the buttons for levels
 * already reached. The zero-based index is turned into a level number by adding 1.
 */
#include "game/ui/button_selec_level.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/economy/game_data_base.h"
#include "game/session/gameplay_controller.h"
#include "game/ui/ui_home.h"

ENGINE_REFLECT(ButtonSelecLevel) {
  type.Base<engine::Behaviour>();
  type.Field("m_index_Level", &ButtonSelecLevel::m_index_Level)
      .Field("Text_Title_Index_Level", &ButtonSelecLevel::Text_Title_Index_Level)
      .Method("On_Click", &ButtonSelecLevel::On_Click);
}

ENGINE_REFLECT(LevelSelectList) {
  type.Base<engine::Behaviour>();
  type.Field("Buttons", &LevelSelectList::Buttons);
}

void ButtonSelecLevel::OnEnable() {
  // The caption is written once; changing the index after the first enable does not redraw it.
  if (captioned_) return;
  captioned_ = true;
  if (Text_Title_Index_Level) Text_Title_Index_Level->text = std::to_string(m_index_Level + 1);
}

void ButtonSelecLevel::On_Click() {
  // Checked first, so no level is chosen when nothing can load it.
  UIHome* home = UIHome::INSTANCE.get();
  if (!home) {
    engine::Log::Warning("ButtonSelecLevel: no home screen to start level " + std::to_string(m_index_Level + 1));
    return;
  }
  // Index 4 is chosen as level 5 but loaded as index 4.
  GamePlayController::ChooseLevel(m_index_Level + 1);
  home->LoadGameplayByIndexLevel(m_index_Level);
}

void LevelSelectList::OnEnable() {
  // With level 3 stored, entries 0 to 2 show and the rest hide.
  const int reached = GameDataBase::GetCurrentLevel();
  for (std::size_t i = 0; i < Buttons.size(); ++i)
    if (engine::GameObject* button = Buttons[i].get()) button->SetActive(static_cast<int>(i) < reached);
}
