// The screen layer that survives scene loads and lies over the home screen and the HUD:
// the daily reward calendar, the lucky spin, the coin display, the win particles and a
// floating one-line message ("Insufficient Coins") that pops up, rises and fades.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/base/singleton.h"

class ImmortalCanvas : public MySingleton<ImmortalCanvas> {
 public:
  // The message's start look and its way up.
  // The message rises in the band under the panels (the shop's cards, the calendar, the
  // wheel end above it), so it never lies over what it talks about.
  static constexpr float kTextStartY = -470;
  static constexpr float kTextEndY = -430;
  static constexpr float kTextStartScale = 0.5f;
  static constexpr float kParticleDistance = 7;  // metres in front of the camera

  engine::Ref<engine::GameObject> daily_Reward_Root;
  engine::Ref<engine::GameObject> daily_Reward_Panel;
  engine::Ref<engine::GameObject> luckySpin;
  engine::Ref<engine::GameObject> overlay;
  engine::Ref<engine::GameObject> coin_Info;
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::ParticleSystem> particle_Win;
  engine::Ref<engine::Text> textInfo;
  // Fade-in, scale, rise and fade-out of the message, kept so a new message stops them.
  engine::tween::Tween textInfoTween1, textInfoTween2, textInfoTween3, textInfoTween4;

  void ShowDailyReward();
  void ShowLuckySpin();
  // The wheel's close button: hides the wheel and its backdrop; the win panel of the HUD
  // playing now comes back; the home screen, if there is one, shows its panel and keeps
  // the coin display, otherwise the coin display goes. The screens are looked up at each
  // call: this canvas outlives the scenes it lies over.
  void HideLuckySpin();
  // Switches the particles' object off and on again, which restarts them.
  void ShowParticleWinUI();
  // Shows or hides the coin display that holds coinText (the home screen's).
  void ShowCoinInfo(bool show);
  // coinText = the stored coins.
  void UpdateCoinInfo();
  // Shows or hides the wheel's coin display, coin_Info.
  void ShowCoinInfo();
  void HideCoinInfo();
  // Floats `info`: it grows and rises for half a second, stands another half, then fades.
  void ShowTextInfo(const std::string& info);
  // The message's start look: opaque white, y = kTextStartY, half size.
  void ResetTextInfo();

 protected:
  void OnEnable() override;

 private:
  // The half-second wait before the fade-out. A new message cancels it, so every
  // message stands its full time.
  engine::tween::Tween textInfoWait_;
  bool firstEnableDone_ = false;
};
