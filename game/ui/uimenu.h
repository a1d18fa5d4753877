// A menu with a level-select panel and a loading bar of its own: a chosen level loads
// the gameplay scene behind the bar after a two-second wait.
#pragma once
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"

class UIMENU : public engine::Behaviour {
 public:
  static constexpr const char* kChosenLevelKey = "currentlevel";
  static constexpr const char* kGamePlayScene = "GamePlay";

  engine::Ref<engine::GameObject> Panel_Select_Level;
  engine::Ref<engine::GameObject> Panel_Loading_Bar;
  engine::Ref<engine::Image> Fill_Loading_Bar;
  float time_Delay_Load_Scene = 2;  // seconds before the load starts

  // Plays the level of zero-based `index`; the stored progress stays as it is.
  void LoadGameplayByIndexLevel(int index);

 private:
  engine::Coroutine LoadSceneRoutine();
};
