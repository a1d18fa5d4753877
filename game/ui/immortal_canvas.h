// The screen layer that survives scene loads and lies over the home screen and the HUD:
// the daily reward calendar, the lucky spin, the coin display and the win particles.
// The floating message joins it with the shops.
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "game/session/singleton.h"

class ImmortalCanvas : public MySingleton<ImmortalCanvas> {
 public:
  engine::Ref<engine::GameObject> daily_Reward_Root;
  engine::Ref<engine::GameObject> daily_Reward_Panel;
  engine::Ref<engine::GameObject> luckySpin;
  engine::Ref<engine::GameObject> overlay;
  engine::Ref<engine::GameObject> coin_Info;
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::ParticleSystem> particle_Win;

  void ShowDailyReward();
  void ShowLuckySpin();
  // The wheel's close button: hides the wheel, its backdrop and the coin display and
  // hands back to the win panel of the HUD playing now, if any. The HUD is looked up at
  // each call: this canvas outlives the scene whose HUD it lay over.
  void HideLuckySpin();
  // Switches the particles' object off and on again, which restarts them.
  void ShowParticleWinUI();
  // coinText = the stored coins.
  void UpdateCoinInfo();
  void ShowCoinInfo();
  void HideCoinInfo();
};
