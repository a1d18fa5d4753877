// The pause panel: the HUD's pause button and Escape open it while the level is being
// driven (the pause button is on the screen); the game's time stands still under it.
// Resume closes it and gives the time back; Restart plays the level again and Home
// leaves for the home screen, each as the end panels' buttons do. Losing the focus while
// driving (the tab hidden, the screen locked, the phone turned upright) opens it too: the
// level waits for the player to come back and resume.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class PanelPause : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Panel_Pause;   // the dimmed backdrop with its card
  engine::Ref<engine::GameObject> Button_Pause;  // on the HUD while driving

  bool IS_PAUSED() const { return paused_; }

  // Bound to buttons
  void Button_Pause_Game();
  void Button_Resume();
  void Button_Restart();
  void Button_Home();

 protected:
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetPaused(bool paused);
  bool paused_ = false;
  float resumeScale_ = 1;
  int focusListener_ = 0;
};
