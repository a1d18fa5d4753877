// The overlay canvas over the HUD: the coin display shown with the lucky spin, the
// backdrop, and stand-ins for the daily reward calendar and the lucky spin wheel, each
// with a close button that hands back to the win panel.
#include "game/economy/daily_reward.h"
#include "game/ui/immortal_canvas.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"

namespace city_build::hud {
namespace {

// A card standing in for a screen that comes later; returns its close button.
engine::Button& StandIn(engine::GameObject& parent, const std::string& name, const std::string& title,
                        const std::string& closeName, bool active = false) {
  engine::GameObject& card = Panel(parent, name, Centre({0, 0}, {860, 480}), colour::kCard, active).gameObject();
  Panel(card, "Accent", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 10}}, colour::kGold).raycastTarget = false;
  Label(card, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-60, 70}}, title, kTitleText, colour::kGold);
  Label(card, "Body", Centre({0, 30}, {780, 60}), "Coming soon", kBodyText, colour::kMuted);
  return CaptionedButton(card, closeName, Centre({0, -140}, {320, 110}), "CLOSE", colour::kOrange);
}

}  // namespace

engine::GameObject& BuildOverlay() {
  engine::GameObject& root = NewCanvas("ImmortalCanvas", 10);
  root.SetActive(false);
  auto& overlay = root.AddComponent<ImmortalCanvas>();
  // The calendar's behaviour, with no day cells yet: a win asks it whether a day can be
  // claimed, and its close button hands back to the win panel.
  root.AddComponent<DailyReward>();

  engine::GameObject& backdrop = Panel(root, "Overlay", Stretch(), {0, 0, 0, 0.7f}, false).gameObject();
  engine::GameObject& dailyRoot = Element(root, "Daily_Reward_Root", Stretch(), false);
  Panel(dailyRoot, "Backdrop", Stretch(), {0, 0, 0, 0.7f});
  engine::Button& closeDaily = StandIn(dailyRoot, "Daily_Reward_Panel", "DAILY REWARD", "Button_Close_Daily_Reward");
  engine::Button& closeSpin = StandIn(root, "Lucky_Spin", "LUCKY SPIN", "Button_Hide_Lucky_Spin");

  // The coin display sits where the HUD's counter is, so it covers it while shown.
  engine::GameObject& coinInfo =
      Panel(root, "Coin_Info", At({0, 1}, {40, -36}, {300, 96}), colour::kPill, false).gameObject();
  Diamond(coinInfo, "Coin_Icon", {-96, 0}, 46, colour::kGold);
  Diamond(coinInfo, "Coin_Icon_Inner", {-96, 0}, 22, {0.85f, 0.60f, 0.10f, 1});
  engine::Text& coins = Label(coinInfo, "coinText", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {45, 0}, {-110, 0}}, "0",
                              kTitleText, colour::kText, engine::TextAnchor::MiddleLeft);

  overlay.daily_Reward_Root = engine::Ref<engine::GameObject>(&dailyRoot);
  overlay.daily_Reward_Panel = engine::Ref<engine::GameObject>(&closeDaily.transform().parent()->gameObject());
  overlay.luckySpin = engine::Ref<engine::GameObject>(&closeSpin.transform().parent()->gameObject());
  overlay.overlay = engine::Ref<engine::GameObject>(&backdrop);
  overlay.coin_Info = engine::Ref<engine::GameObject>(&coinInfo);
  overlay.coinText = engine::Ref<engine::Text>(&coins);

  // Closing hands back to the win panel of the HUD playing then: the overlay outlives
  // the scene it was built with, so the operations look the HUD up when pressed.
  Call(closeSpin.onClick, root, "ImmortalCanvas", "HideLuckySpin");
  SetActive(closeDaily.onClick, dailyRoot, false);
  Call(closeDaily.onClick, root, "DailyReward", "Button_Close");
  return root;
}

}  // namespace city_build::hud
