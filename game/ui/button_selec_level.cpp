/*
 * Runs the level-select panel: the list paints every level's state when it is enabled, and a
 * button starts its level when clicked. The list works in two passes, first finding the highest
 * level reached from the stored progress and the best stars, then setting each button, its stars
 * and its lock from that number. Levels count from 1 in the stored data and from 0 in the vectors
 * and button indexes.
 */
#include "game/ui/button_selec_level.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/economy/game_data_base.h"
#include "game/economy/level_best.h"
#include "game/economy/level_stars.h"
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
  type.Field("Buttons", &LevelSelectList::Buttons)
      .Field("Lit_Stars", &LevelSelectList::Lit_Stars)
      .Field("Locks", &LevelSelectList::Locks)
      .Field("Text_Total", &LevelSelectList::Text_Total);
}

void ButtonSelecLevel::OnEnable() {
  // The caption is written on the first enable only; a later change of m_index_Level would not
  // show.
  if (captioned_) return;
  captioned_ = true;
  if (Text_Title_Index_Level) Text_Title_Index_Level->text = std::to_string(m_index_Level + 1);
}

void ButtonSelecLevel::On_Click() {
  UIHome* home = UIHome::INSTANCE.get();
  if (!home) {
    engine::Log::Warning("ButtonSelecLevel: no home screen to start level " + std::to_string(m_index_Level + 1));
    return;
  }
  // The two calls count differently: for index 4 the controller is given level 5 and the home
  // screen index 4. The choice is made before the load begins.
  GamePlayController::ChooseLevel(m_index_Level + 1);
  home->LoadGameplayByIndexLevel(m_index_Level);
}

void LevelSelectList::OnEnable() {
  // A won level opens the next one, also before the win panel has stored the progress.
  std::vector<int> best(Buttons.size());
  // With stored level 3 and a star on level 3 (i = 2), reached becomes 4. This pass must finish
  // before any button is painted, because a win further on also opens the levels before it.
  int reached = GameDataBase::GetCurrentLevel();
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    best[i] = GetLevelBest(static_cast<int>(i) + 1).stars;
    if (best[i] > 0) reached = std::max(reached, static_cast<int>(i) + 2);
  }
  int total = 0;
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    const int level = static_cast<int>(i) + 1;
    const bool open = level <= reached;
    const int stars = best[i];
    total += stars;
    if (engine::GameObject* button = Buttons[i].get()) {
      button->SetActive(true);
      if (auto* b = button->GetComponent<engine::Button>()) b->interactable = open;
      // Once the last level is won, reached is one past the list, so no button gets the next
      // colour.
      if (auto* face = button->GetComponent<engine::Image>())
        face->color = !open ? kLockedColour : level == reached && stars == 0 ? kNextColour : kWonColour;
    }
    // Level 3 (i = 2) owns entries 6, 7 and 8; with two stars 6 and 7 are lit and 8 is hidden.
    for (std::size_t k = 0; k < 3; ++k)
      if (const std::size_t at = i * 3 + k; at < Lit_Stars.size() && Lit_Stars[at])
        Lit_Stars[at]->SetActive(static_cast<int>(k) < stars);
    if (i < Locks.size() && Locks[i]) Locks[i]->SetActive(!open);
  }
  if (Text_Total)
    Text_Total->text = std::to_string(total) + " / " + std::to_string(kMaxStars * static_cast<int>(Buttons.size()));
}
