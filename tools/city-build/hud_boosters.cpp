// The HUD's booster buttons, in one row along the bottom right corner, below where the
// zone beside the car and the people walking to it show: heal, shield, extra time and
// double coins.
// Each shows its icon, a badge with the stock while there is some, and a video marker
// while there is none; the shield and double-coin faces drain while their skill runs.
#include <cmath>

#include "engine/ui/canvas_group.h"
#include "game/economy/boost_controller.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/city-build/overlay_parts.h"

namespace city_build::hud {
namespace {

using Kind = BoostController::Kind;

constexpr float kButton = 112;  // side of a button
constexpr float kGap = 14;
constexpr float kEdge = 24;  // from the screen's right and bottom edges

struct BoosterLook {
  Kind kind;
  const char* button;  // the object's name and the UIManager operation it calls
  Reward icon;
  engine::Color face;
  engine::Vector2 at;  // the button's lower-right corner from the screen's
};

const engine::Color kFaceBack{0.03f, 0.05f, 0.08f, 0.85f};
const engine::Color kBadge{0.90f, 0.26f, 0.30f, 1};

// A white "play" triangle pointing right, from two radial fills of 30 degrees.
void PlayMark(engine::GameObject& parent, float size) {
  const float reach = size * 0.75f;
  engine::GameObject& mark = Element(parent, "Play", Centre({reach / 2, 0}, {0, 0}));
  const float half = reach * std::tan(30.0f * 3.14159265f / 180);
  for (bool clockwise : {true, false}) {
    engine::Image& part =
        Panel(mark, clockwise ? "Upper" : "Lower", Centre({0, 0}, {2 * reach, 2 * half}), colour::kText);
    part.type = engine::ImageType::Filled;
    part.fillMethod = engine::FillMethod::Radial360;
    part.fillOrigin = 3;  // left: the point sits at the centre, facing right
    part.fillAmount = 30.0f / 360;
    part.fillClockwise = clockwise;
    part.raycastTarget = false;
  }
}

struct BuiltButton {
  engine::Button& button;
  engine::Image& face;
  engine::GameObject& number;  // the stock label's object; its parent is the badge
  engine::GameObject& video;
};

BuiltButton BuildButton(engine::GameObject& group, const BoosterLook& look) {
  engine::Image& back = Panel(group, look.button, At({1, 0}, look.at, {kButton, kButton}), kFaceBack);
  engine::GameObject& b = back.gameObject();
  auto& button = b.AddComponent<engine::Button>();
  button.targetGraphic = engine::Ref<engine::Graphic>(&back);
  engine::Image& face = Panel(b, "Face", Stretch({0, 0}, {1, 1}, 7), look.face);
  face.raycastTarget = false;
  face.type = engine::ImageType::Filled;
  face.fillMethod = engine::FillMethod::Vertical;  // drains from the top down
  face.fillOrigin = 0;
  constexpr float icon = kButton * 0.7f;
  engine::GameObject& iconObject = Element(b, "Icon", Centre({0, 0}, {icon, icon}));
  Glyph(iconObject, look.icon, icon);

  // The stock badge and the video marker stay inside the button's top and bottom right.
  engine::Image& badge = Panel(b, "Badge", At({1, 1}, {-4, -4}, {50, 50}), kBadge, false);
  badge.raycastTarget = false;
  engine::Text& number = Label(badge.gameObject(), "Number", Stretch(), "0", kSmallText);

  engine::Image& video = Panel(b, "Video", At({1, 0}, {-4, 4}, {52, 42}), colour::kGreen);
  video.raycastTarget = false;
  PlayMark(video.gameObject(), 30);
  return {button, face, number.gameObject(), video.gameObject()};
}

}  // namespace

void BuildBoosters(HudParts& hud, const WorldParts& world) {
  const float step = kButton + kGap;
  const float right = -kEdge, bottom = kEdge;
  const BoosterLook looks[] = {
      {Kind::heal, "Button_Heart", Reward::heart, {0.55f, 0.16f, 0.22f, 1}, {right - 3 * step, bottom}},
      {Kind::shield, "Button_Shield", Reward::shield, {0.13f, 0.30f, 0.62f, 1}, {right - 2 * step, bottom}},
      {Kind::time, "Button_Clock", Reward::time, {0.10f, 0.42f, 0.45f, 1}, {right - step, bottom}},
      {Kind::x2Coin, "Button_X2Coin", Reward::x2Coin, {0.60f, 0.42f, 0.06f, 1}, {right, bottom}},
  };
  engine::GameObject& group = Element(*hud.controls, "Boosters", Stretch());
  group.AddComponent<engine::CanvasGroup>();  // shut while a quest dialog is open
  hud.boosters = &group;
  auto& boosts = group.AddComponent<BoostController>();
  boosts.Car_Health_Ref = engine::Ref<CarHealth>(world.carHealth);
  boosts.Car_Skill = engine::Ref<CarSkill>(world.carSkill);
  engine::Ref<engine::GameObject>* numbers[] = {&boosts.boostHealthNumber, &boosts.boostShieldNumber,
                                                &boosts.boostTimeNumber, &boosts.boostX2CoinNumber};
  engine::Ref<engine::GameObject>* markers[] = {&boosts.boostHealthAds, &boosts.boostShieldAds, &boosts.boostTimeAds,
                                                &boosts.boostX2CoinAds};
  for (const BoosterLook& look : looks) {
    const BuiltButton built = BuildButton(group, look);
    const int i = static_cast<int>(look.kind);
    *numbers[i] = engine::Ref<engine::GameObject>(&built.number);
    *markers[i] = engine::Ref<engine::GameObject>(&built.video);
    if (look.kind == Kind::shield) boosts.shieldOverlay = engine::Ref<engine::Image>(&built.face);
    if (look.kind == Kind::x2Coin) boosts.coinX2Overlay = engine::Ref<engine::Image>(&built.face);
    Call(built.button.onClick, hud.ui->gameObject(), "UIManager", look.button);
  }
}

}  // namespace city_build::hud
