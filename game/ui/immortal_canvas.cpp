#include "game/ui/immortal_canvas.h"

#include "engine/core/reflection.h"
#include "game/economy/game_data_base.h"
#include "game/ui/ui_manager.h"

ENGINE_REFLECT(ImmortalCanvas) {
  type.Base<engine::Behaviour>();
  type.Field("daily_Reward_Root", &ImmortalCanvas::daily_Reward_Root)
      .Field("daily_Reward_Panel", &ImmortalCanvas::daily_Reward_Panel)
      .Field("luckySpin", &ImmortalCanvas::luckySpin)
      .Field("overlay", &ImmortalCanvas::overlay)
      .Field("coin_Info", &ImmortalCanvas::coin_Info)
      .Field("coinText", &ImmortalCanvas::coinText)
      .Field("particle_Win", &ImmortalCanvas::particle_Win)
      .Method("ShowDailyReward", &ImmortalCanvas::ShowDailyReward)
      .Method("ShowLuckySpin", &ImmortalCanvas::ShowLuckySpin)
      .Method("HideLuckySpin", &ImmortalCanvas::HideLuckySpin);
}

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}
}  // namespace

void ImmortalCanvas::ShowDailyReward() {
  Show(daily_Reward_Root, true);
  Show(daily_Reward_Panel, true);
}

void ImmortalCanvas::ShowLuckySpin() {
  UpdateCoinInfo();
  Show(luckySpin, true);
  Show(overlay, true);
  ShowCoinInfo();
}

void ImmortalCanvas::HideLuckySpin() {
  Show(luckySpin, false);
  Show(overlay, false);
  if (UIManager* hud = UIManager::INSTANCE.get()) hud->ShowPanelWin();
  // The home screen keeps the coin display when it comes; until then it always goes.
  HideCoinInfo();
}

void ImmortalCanvas::ShowParticleWinUI() {
  if (!particle_Win) return;
  engine::GameObject& particles = particle_Win->gameObject();
  particles.SetActive(false);
  particles.SetActive(true);
}

void ImmortalCanvas::UpdateCoinInfo() {
  if (coinText) coinText->text = std::to_string(GameDataBase::GetNumberCoin());
}

void ImmortalCanvas::ShowCoinInfo() { Show(coin_Info, true); }
void ImmortalCanvas::HideCoinInfo() { Show(coin_Info, false); }
