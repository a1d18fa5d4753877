/*
 * Starts a chosen level: the button handler swaps the panels and records the choice, then a
 * coroutine waits and loads the gameplay scene while it drives the bar. The choice is recorded
 * before the coroutine starts, so the loaded scene finds it.
 */
#include "game/ui/uimenu.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/economy/game_data_base.h"
#include "game/session/gameplay_controller.h"

ENGINE_REFLECT(UIMENU) {
  type.Base<engine::Behaviour>();
  type.Field("Panel_Select_Level", &UIMENU::Panel_Select_Level)
      .Field("Panel_Loading_Bar", &UIMENU::Panel_Loading_Bar)
      .Field("Fill_Loading_Bar", &UIMENU::Fill_Loading_Bar)
      .Field("time_Delay_Load_Scene", &UIMENU::time_Delay_Load_Scene)
      .Method("LoadGameplayByIndexLevel", &UIMENU::LoadGameplayByIndexLevel);
}

void UIMENU::LoadGameplayByIndexLevel(int index) {
  if (Panel_Loading_Bar) Panel_Loading_Bar->SetActive(true);
  if (Panel_Select_Level) Panel_Select_Level->SetActive(false);
  // The saved key keeps the zero-based index, while ChooseLevel counts from 1: index 4 saves 4 and
  // chooses level 5.
  SetSavedInt(kChosenLevelKey, index);
  GamePlayController::ChooseLevel(index + 1);
  StartCoroutine(LoadSceneRoutine());
}

engine::Coroutine UIMENU::LoadSceneRoutine() {
  co_await engine::WaitForSeconds(time_Delay_Load_Scene);
  engine::AsyncOperation load = engine::SceneManager::LoadSceneAsync(kGamePlayScene);
  // Updates the bar once a frame; a progress of 0.45 fills half of it.
  while (!load.isDone()) {
    // The engine's progress stops at 0.9 until the scene activates.
    if (Fill_Loading_Bar) Fill_Loading_Bar->fillAmount = std::clamp(load.progress() / 0.9f, 0.0f, 1.0f);
    co_await engine::NextFrame{};
  }
}
