// The lucky spin wheel: eight segments turning about the wheel's centre under a fixed
// pointer at the top, the coin and video spin buttons, the close button, and the reward
// pop-up.
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "tools/city-build/overlay_parts.h"

namespace city_build::hud {
namespace {

using Index = LuckySpin::RewardIndex;

constexpr float kRadius = 340;  // from the centre to the middle of a segment's outer edge
constexpr float kRim = 20;
constexpr const char* kClickSound = "sounds/button_click.wav";
const float kHalfEdge = std::tan(22.5f * 3.14159265f / 180);  // a segment's half outer edge ÷ radius

const engine::Color kCoinSegment{0.74f, 0.18f, 0.34f, 1};
const engine::Color kBoosterSegment{0.16f, 0.36f, 0.72f, 1};
const engine::Color kRimColour{0.55f, 0.38f, 0.08f, 1};

struct Segment {
  Reward icon;
  int amount;  // shown on the segment and in the pop-up; the coins of a coin segment
};
// In wheel order; the last coin segment is never drawn.
constexpr Segment kSegments[8] = {{Reward::x2Coin, 1}, {Reward::coin, 10}, {Reward::time, 1},  {Reward::coin, 20},
                                  {Reward::shield, 1}, {Reward::coin, 30}, {Reward::heart, 1}, {Reward::coin, 50}};

// A 45-degree slice pointing up from the centre of `parent` out to `radius`, made of two
// radial fills of 22.5 degrees whose rectangles end at the slice's outer corners.
void Slice(engine::GameObject& parent, const std::string& name, float radius, const engine::Color& c) {
  engine::GameObject& slice = Element(parent, name, Centre({0, 0}, {0, 0}));
  for (bool clockwise : {true, false}) {
    engine::Image& half =
        Panel(slice, clockwise ? "Right" : "Left", Centre({0, 0}, {2 * kHalfEdge * radius, 2 * radius}), c);
    half.type = engine::ImageType::Filled;
    half.fillMethod = engine::FillMethod::Radial360;
    half.fillOrigin = 2;  // top
    half.fillAmount = 0.0625f;
    half.fillClockwise = clockwise;
    half.raycastTarget = false;
  }
}

// Segment `a` sits clockwise 22.5 + 45a degrees from the top, so that the wheel turned
// to startSpin + 45a (anticlockwise) brings it under the pointer.
float SegmentDegrees(int a) { return -(22.5f + 45.0f * static_cast<float>(a)); }

void BuildSegment(engine::GameObject& wheel, int a) {
  engine::GameObject& turn = Element(wheel, "Segment_" + std::to_string(a), Centre({0, 0}, {0, 0}));
  turn.transform().localEulerAngles({0, 0, SegmentDegrees(a)});
  const Segment& s = kSegments[a];
  Slice(turn, "Slice", kRadius, s.icon == Reward::coin ? kCoinSegment : kBoosterSegment);
  engine::GameObject& icon = Element(turn, "Icon", Centre({0, 0.50f * kRadius}, {100, 100}));
  Glyph(icon, s.icon, 100);
  Label(turn, "Amount", Centre({0, 0.80f * kRadius}, {130, 56}),
        (s.icon == Reward::coin ? "" : "x") + std::to_string(s.amount), kBodyText, colour::kText);
}

// The pop-up that shows the segment's reward; starts hidden.
void BuildPopUp(engine::GameObject& screen, LuckySpin& spin) {
  ModalParts pop = Modal(screen, "Reward_Popup", {760, 620}, "YOU WON!", colour::kGold);
  engine::Image& icon = SwappableIcon(pop.card, "Reward_Image", Centre({0, 70}, {220, 220}), 220);
  engine::Text& amount = Label(pop.card, "Reward_Amount", Centre({0, -85}, {600, 110}), "+0", kHugeText, colour::kGold);
  engine::Button& take =
      CaptionedButton(pop.card, "Button_Claim_Spin_Reward", Centre({-180, -225}, {320, 110}), "TAKE", colour::kOrange);
  engine::Button& twice =
      CaptionedButton(pop.card, "Button_X2_Spin_Reward", Centre({180, -225}, {320, 110}), "x2  VIDEO", colour::kGreen);
  Call(take.onClick, screen, "LuckySpin", "OnClaimReward");
  Call(twice.onClick, screen, "LuckySpin", "OnX2Reward");
  spin.rewardRoot = engine::Ref<engine::GameObject>(&pop.panel);
  spin.rewardImageObj = engine::Ref<engine::Image>(&icon);
  spin.rewardAmountObj = engine::Ref<engine::Text>(&amount);
}

engine::Button& SpinButton(engine::GameObject& column, const std::string& name, float y, const std::string& caption,
                           const std::string& note, const engine::Color& c) {
  engine::Button& button = CaptionedButton(column, name, Centre({0, y}, {460, 150}), caption, c, kTitleText);
  engine::Text& captionText = *button.gameObject().GetComponentInChildren<engine::Text>(true);
  captionText.rectTransform().anchoredPosition = {0, 20};
  Label(button.gameObject(), "Note", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 14}, {0, 40}}, note, kSmallText, colour::kText);
  return button;
}

}  // namespace

WheelParts BuildWheel(engine::GameObject& root) {
  engine::GameObject& screen = Element(root, "Lucky_Spin", Stretch(), false);
  LuckySpin& spin = screen.AddComponent<LuckySpin>();
  Label(screen, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {0, 110}}, "LUCKY SPIN", kHugeText, colour::kGold);

  // The wheel, with its rim and hub turning with it, and the fixed pointer above.
  engine::GameObject& stand = Element(screen, "Wheel_Stand", Centre({-300, -50}, {2 * kRadius, 2 * kRadius}));
  engine::GameObject& wheel = Element(stand, "Wheel", Centre({0, 0}, {2 * kRadius, 2 * kRadius}));
  for (int a = 0; a < 8; ++a) {
    engine::GameObject& rim = Element(wheel, "Rim_" + std::to_string(a), Centre({0, 0}, {0, 0}));
    rim.transform().localEulerAngles({0, 0, SegmentDegrees(a)});
    Slice(rim, "Slice", kRadius + kRim, kRimColour);
  }
  for (int a = 0; a < 8; ++a) BuildSegment(wheel, a);
  Diamond(wheel, "Hub", {0, 0}, 96, colour::kGold);
  Diamond(wheel, "Hub_Inner", {0, 0}, 44, kRimColour);
  Diamond(stand, "Pointer", {0, kRadius + 6}, 70, colour::kRed);
  Diamond(stand, "Pointer_Inner", {0, kRadius + 6}, 30, colour::kText);

  engine::GameObject& column = Element(screen, "Spin_Buttons", Centre({560, -50}, {520, 640}));
  Label(column, "Hint", Centre({0, 270}, {520, 60}), "Coins and boosters to win", kBodyText, colour::kMuted);
  engine::Button& coinSpin = SpinButton(column, "Button_Coin_Spin", 130, "SPIN", "costs 5 coins", colour::kOrange);
  engine::Button& freeSpin = SpinButton(column, "Button_Free_Spin", -50, "FREE SPIN", "watch a video", colour::kGreen);
  engine::Button& close =
      CaptionedButton(column, "Button_Hide_Lucky_Spin", Centre({0, -220}, {460, 110}), "CLOSE", colour::kSlate);
  Call(coinSpin.onClick, screen, "LuckySpin", "OnButtonCoinSpin");
  Call(freeSpin.onClick, screen, "LuckySpin", "OnButtonFreeSpin");

  BuildPopUp(screen, spin);

  auto& source = screen.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.mixerGroup = "effects";
  spin.audioSource = engine::Ref<engine::AudioSource>(&source);
  try {
    spin.clip_Button_Click = engine::AudioClip::Load(kClickSound);
  } catch (const engine::AudioError& e) {
    // Assets without the game's sounds (a test's): the wheel clicks silently.
    engine::Log::Error(std::string("Lucky spin: no click sound: ") + e.what());
  }
  spin.mainSpin = engine::Ref<engine::Transform>(&wheel.transform());
  for (int a = 0; a < 8; ++a) {
    spin.rewardImage.push_back(PictureOf(kSegments[a].icon));
    spin.rewardAmount.push_back(kSegments[a].amount);
  }
  spin.spinButtons = {engine::Ref<engine::Button>(&coinSpin), engine::Ref<engine::Button>(&freeSpin)};
  return {screen, close};
}

}  // namespace city_build::hud
