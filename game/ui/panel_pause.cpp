/*
 * Freezes the game clock while the pause panel is up and gives back the speed it had before.
 * Escape, a loss of focus and the buttons all go through SetPaused, which keeps paused_, the time
 * scale, the panel and the ads manager in step. The focus listener exists only between OnEnable
 * and OnDisable.
 */
#include "game/ui/panel_pause.h"

#include "engine/core/app_focus.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/ads/ads_manager.h"
#include "game/ui/ui_manager.h"

ENGINE_REFLECT(PanelPause) {
  type.Base<engine::Behaviour>();
  type.Field("Panel_Pause", &PanelPause::Panel_Pause)
      .Field("Button_Pause", &PanelPause::Button_Pause)
      .Method("Button_Pause_Game", &PanelPause::Button_Pause_Game)
      .Method("Button_Resume", &PanelPause::Button_Resume)
      .Method("Button_Restart", &PanelPause::Button_Restart)
      .Method("Button_Home", &PanelPause::Button_Home);
}

void PanelPause::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (paused_)
    SetPaused(false);
  else if (Button_Pause && Button_Pause->activeInHierarchy())
    SetPaused(true);
}

void PanelPause::OnEnable() {
  focusListener_ = engine::AppFocus::AddListener([this](bool focused) {
    if (!focused && Button_Pause && Button_Pause->activeInHierarchy()) SetPaused(true);
  });
}

void PanelPause::OnDisable() { engine::AppFocus::RemoveListener(focusListener_); }

void PanelPause::SetPaused(bool paused) {
  // A repeated call changes nothing. Without this check a second pause would save the frozen scale
  // 0 in resumeScale_, and resuming would leave the game still.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    resumeScale_ = engine::Time::timeScale();
    engine::Time::timeScale(0);
  } else {
    engine::Time::timeScale(resumeScale_);
  }
  if (Panel_Pause) Panel_Pause->SetActive(paused);
  AdsManager::OnPausePanel(paused);
}

void PanelPause::Button_Pause_Game() { SetPaused(true); }
void PanelPause::Button_Resume() { SetPaused(false); }

// The scene goes: its time comes back first, as the level's own buttons expect.
void PanelPause::Button_Restart() {
  SetPaused(false);
  if (UIManager* hud = UIManager::INSTANCE.get()) hud->Button_Replay();
}

void PanelPause::Button_Home() {
  SetPaused(false);
  if (UIManager* hud = UIManager::INSTANCE.get()) hud->Button_Home_In_Panel_Lose();
}

void PanelPause::OnDestroy() {
  // The time scale is global and outlives this object, so a panel destroyed while paused must
  // restore it or the next scene would start frozen.
  if (!paused_) return;
  engine::Time::timeScale(resumeScale_);
  AdsManager::OnPausePanel(false);
}
