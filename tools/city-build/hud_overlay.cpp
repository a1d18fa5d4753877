// The overlay canvas that lies over the HUD and the home screen and survives scene
// loads: the daily reward calendar, the lucky spin wheel with its backdrop, the coin
// display shown with the wheel, and the floating one-line message above them all.
#include "engine/render/particle_system.h"
#include "game/economy/daily_reward.h"
#include "game/ui/immortal_canvas.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/city-build/overlay_parts.h"

namespace city_build::hud {
namespace {

// Confetti for a won level: one burst each of four colours, rising and falling back.
// Off until the win switches it on.
engine::ParticleSystem& WinParticles(engine::GameObject& root) {
  const engine::Color colours[] = {colour::kGold, colour::kRed, colour::kGreen, colour::kBlue};
  engine::ParticleSystem* first = nullptr;
  engine::GameObject* holder = nullptr;
  for (const engine::Color& c : colours) {
    engine::GameObject& go = engine::GameObject::Create(first ? "Confetti" : "Particle_Win");
    go.transform().SetParent(first ? &holder->transform() : &root.transform(), false);
    auto& p = go.AddComponent<engine::ParticleSystem>();
    p.looping = false;
    p.duration = 2.5f;
    p.rateOverTime = 0;
    p.burstCount = 45;
    p.startLifetime = 2.5f;
    p.startSpeed = 7;
    p.startSize = 0.22f;
    p.startColor = c;
    p.endColor = {c.r, c.g, c.b, 0};
    p.gravityModifier = 0.35f;
    p.coneAngle = 55;
    if (!first) {
      first = &p;
      holder = &go;
    }
  }
  holder->SetActive(false);
  return *first;
}

}  // namespace

engine::GameObject& BuildOverlay() {
  engine::GameObject& root = NewCanvas("ImmortalCanvas", 10);
  root.SetActive(false);
  auto& overlay = root.AddComponent<ImmortalCanvas>();
  // The calendar's behaviour stays on the root, always active: a win asks it whether a
  // day can be claimed while its screen is hidden.
  auto& calendar = root.AddComponent<DailyReward>();

  engine::GameObject& backdrop = Panel(root, "Overlay", Stretch(), {0, 0, 0, 0.92f}, false).gameObject();
  const CalendarParts days = BuildCalendar(root, calendar);
  const WheelParts wheel = BuildWheel(root);

  // The coin display sits where the HUD's counter is, so it covers it while shown.
  engine::GameObject& coinInfo =
      Panel(root, "Coin_Info", At({0, 1}, {40, -36}, {300, 96}), colour::kPill, false).gameObject();
  Diamond(coinInfo, "Coin_Icon", {-96, 0}, 46, colour::kGold);
  Diamond(coinInfo, "Coin_Icon_Inner", {-96, 0}, 22, {0.85f, 0.60f, 0.10f, 1});
  engine::Text& coins = Label(coinInfo, "coinText", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {45, 0}, {-110, 0}}, "0", kTitleText,
                              colour::kText, engine::TextAnchor::MiddleLeft);

  // The floating message, drawn over everything of the overlay; it never takes a touch.
  engine::Text& message =
      Label(root, "Text_Info", Centre({0, ImmortalCanvas::kTextStartY}, {1400, 90}), "", kTitleText, colour::kText);
  message.transform().localScale(engine::Vector3(0));

  overlay.particle_Win = engine::Ref<engine::ParticleSystem>(&WinParticles(root));
  overlay.daily_Reward_Root = engine::Ref<engine::GameObject>(&days.root);
  overlay.daily_Reward_Panel = engine::Ref<engine::GameObject>(&days.panel);
  overlay.luckySpin = engine::Ref<engine::GameObject>(&wheel.wheel);
  overlay.overlay = engine::Ref<engine::GameObject>(&backdrop);
  overlay.coin_Info = engine::Ref<engine::GameObject>(&coinInfo);
  overlay.coinText = engine::Ref<engine::Text>(&coins);
  overlay.textInfo = engine::Ref<engine::Text>(&message);

  // Closing hands back to the screen playing then: the overlay outlives the scene it was
  // built with, so the operations look the screens up when pressed.
  Call(wheel.close.onClick, root, "ImmortalCanvas", "HideLuckySpin");
  SetActive(days.close.onClick, days.root, false);
  Call(days.close.onClick, root, "DailyReward", "Button_Close");
  return root;
}

}  // namespace city_build::hud
