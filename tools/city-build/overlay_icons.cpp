// Reward icons made of plain shapes: a coin, a shield, a heart, a clock and a coin
// marked x2, as the calendar, the wheel and their pop-ups show them.
#include <cmath>

#include "game/economy/reward_icon.h"
#include "tools/city-build/overlay_parts.h"

namespace city_build::hud {
namespace {

const engine::Color kCoinDark{0.85f, 0.60f, 0.10f, 1};
const engine::Color kShield{0.30f, 0.62f, 1.00f, 1};
const engine::Color kShieldLight{0.62f, 0.82f, 1.00f, 1};
const engine::Color kHeart{0.95f, 0.27f, 0.36f, 1};
const engine::Color kClock{0.25f, 0.85f, 0.80f, 1};
const engine::Color kClockFace{0.06f, 0.16f, 0.20f, 1};
const engine::Color kInk{0.20f, 0.12f, 0.02f, 1};

// A shape that never catches touches.
engine::Image& Shape(engine::GameObject& parent, const std::string& name, engine::Vector2 at, engine::Vector2 size,
                     const engine::Color& c, float degrees = 0) {
  engine::Image& image = Panel(parent, name, Centre(at, size), c);
  image.raycastTarget = false;
  if (degrees != 0) image.transform().localEulerAngles({0, 0, degrees});
  return image;
}

// The largest sharp text size (a multiple of 13) not above `size`.
int SharpText(float size) { return std::max(13, static_cast<int>(size / 13) * 13); }

// Two squares a quarter turn apart: a round-looking coin that looks the same at every
// eighth of a turn, as on the turning wheel.
void Coin(engine::GameObject& g, float s) {
  for (float degrees : {0.0f, 45.0f}) Shape(g, "Rim", {0, 0}, {0.56f * s, 0.56f * s}, colour::kGold, degrees);
  for (float degrees : {0.0f, 45.0f}) Shape(g, "Inner", {0, 0}, {0.32f * s, 0.32f * s}, kCoinDark, degrees);
}

void Shield(engine::GameObject& g, float s) {
  Shape(g, "Top", {0, 0.13f * s}, {0.60f * s, 0.32f * s}, kShield);
  Shape(g, "Point", {0, -0.04f * s}, {0.424f * s, 0.424f * s}, kShield, 45);
  Shape(g, "Stripe", {0, 0.04f * s}, {0.10f * s, 0.46f * s}, kShieldLight);
}

void Heart(engine::GameObject& g, float s) {
  Shape(g, "Left", {-0.12f * s, 0.02f * s}, {0.30f * s, 0.56f * s}, kHeart, 45);
  Shape(g, "Right", {0.12f * s, 0.02f * s}, {0.30f * s, 0.56f * s}, kHeart, -45);
  Shape(g, "Tip", {0, -0.12f * s}, {0.26f * s, 0.26f * s}, kHeart, 45);
}

void Clock(engine::GameObject& g, float s) {
  Shape(g, "Rim", {0, 0}, {0.62f * s, 0.62f * s}, kClock, 45);
  Shape(g, "Face", {0, 0}, {0.46f * s, 0.46f * s}, kClockFace, 45);
  Shape(g, "Hour", {0.07f * s, 0}, {0.16f * s, 0.05f * s}, colour::kText);
  Shape(g, "Minute", {0, 0.09f * s}, {0.05f * s, 0.20f * s}, colour::kText);
}

void X2Coin(engine::GameObject& g, float s) {
  Coin(g, s);
  Label(g, "Times_Two", Centre({0, 0}, {0.7f * s, 0.5f * s}), "x2", SharpText(0.42f * s), kInk);
}

}  // namespace

const std::string& PictureOf(Reward reward) {
  static const std::string pictures[] = {"icons/coin.png", "icons/shield.png", "icons/heart.png", "icons/time.png",
                                         "icons/x2coin.png"};
  return pictures[static_cast<int>(reward)];
}

void Glyph(engine::GameObject& parent, Reward reward, float size) {
  const std::string& picture = PictureOf(reward);
  // Named after the picture's stem, so that a RewardIcon above can pick it.
  const std::string stem = picture.substr(6, picture.size() - 10);
  engine::GameObject& g = Element(parent, stem, Centre({0, 0}, {size, size}));
  switch (reward) {
    case Reward::coin: Coin(g, size); break;
    case Reward::shield: Shield(g, size); break;
    case Reward::heart: Heart(g, size); break;
    case Reward::time: Clock(g, size); break;
    case Reward::x2Coin: X2Coin(g, size); break;
  }
}

engine::Image& SwappableIcon(engine::GameObject& parent, const std::string& name, const Box& box, float size) {
  engine::Image& image = Panel(parent, name, box, {1, 1, 1, 0});
  image.raycastTarget = false;
  for (Reward r : {Reward::coin, Reward::shield, Reward::heart, Reward::time, Reward::x2Coin})
    Glyph(image.gameObject(), r, size);
  image.gameObject().AddComponent<RewardIcon>();
  return image;
}

}  // namespace city_build::hud
