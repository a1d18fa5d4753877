// The pieces of the overlay canvas, built one screen per file and put together in
// hud_overlay.cpp: the reward icons drawn from shapes, the daily reward calendar with its
// result panel, and the lucky spin wheel with its reward pop-up.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/economy/daily_reward.h"
#include "game/economy/lucky_spin.h"
#include "tools/city-build/hud_widgets.h"

namespace city_build::hud {

// The reward kinds the overlay draws, and each one's picture.
enum class Reward { coin, shield, heart, time, x2Coin };
const std::string& PictureOf(Reward reward);

// An icon of the kind, centred in `parent`, about `size` canvas units across.
void Glyph(engine::GameObject& parent, Reward reward, float size);
// An icon that follows its image's picture (RewardIcon): one drawing per kind under a
// transparent image. Set the image's sprite to PictureOf(kind).
engine::Image& SwappableIcon(engine::GameObject& parent, const std::string& name, const Box& box, float size);

// The calendar's screen under `root` (the overlay canvas, which holds `calendar`):
// returns what ImmortalCanvas shows.
struct CalendarParts {
  engine::GameObject& root;   // the dimmed screen
  engine::GameObject& panel;  // the calendar's card
  engine::Button& close;
};
CalendarParts BuildCalendar(engine::GameObject& root, DailyReward& calendar);

// The wheel's screen under `root`, with its LuckySpin; starts hidden.
struct WheelParts {
  engine::GameObject& wheel;  // holds the LuckySpin
  engine::Button& close;
};
WheelParts BuildWheel(engine::GameObject& root);

}  // namespace city_build::hud
