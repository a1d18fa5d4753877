/*
 * Settles at each opening how many stars to show, then on the win panel lights them over the
 * following frames. OnEnable fills earned_, restarts elapsed_ and hides the stars not yet due;
 * Update raises shown_ towards earned_ and scales the lit ones. Outside the win panel OnEnable
 * does everything.
 */
#include "game/ui/star_row.h"

#include <algorithm>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/base/number_text.h"
#include "game/economy/level_best.h"
#include "game/economy/level_stars.h"
#include "game/quest/system_quest.h"
#include "game/session/level_controller.h"
#include "game/ui/audio_manager.h"
#include "game/ui/show.h"

ENGINE_REFLECT(StarRow) {
  type.Base<engine::Behaviour>();
  type.Field("Lit_Stars", &StarRow::Lit_Stars)
      .Field("Text_Best", &StarRow::Text_Best)
      .Field("Win_Panel", &StarRow::Win_Panel);
}

namespace {
std::string BestLine(const LevelBest& best) {
  return best.Won() ? "BEST " + DurationText(best.timeLeft) + " LEFT" : "NOT WON YET";
}
}  // namespace

void StarRow::OnEnable() {
  const LevelController* level = engine::FindObjectOfType<LevelController>();
  const SystemQuest* quests = engine::FindObjectOfType<SystemQuest>();
  LevelBest best = level ? GetLevelBest(level->Level) : LevelBest{};
  earned_ = 0;
  // If the level or the quests can't be found, the win panel falls back to the stored best and
  // still lights it star by star.
  if (Win_Panel && level && quests) {
    const float left = quests->Time_Current_To_Finish;
    earned_ = StarsFor(left, level->Star_Times());
    // The store may hear of this win after the panel opens: the run counts either way.
    best.stars = std::max(best.stars, earned_);
    // best is a local copy, so raising it changes the text written below and not the stored
    // record.
    best.timeLeft = std::max(best.timeLeft, left);
  } else {
    earned_ = best.stars;
  }
  Write(Text_Best, BestLine(best));
  shown_ = Win_Panel ? 0 : earned_;
  elapsed_ = 0;
  for (std::size_t i = 0; i < Lit_Stars.size(); ++i) {
    Show(Lit_Stars[i], static_cast<int>(i) < shown_);
    if (Lit_Stars[i]) Lit_Stars[i]->transform().localScale(engine::vec3::one);
  }
}

void StarRow::Update() {
  if (!Win_Panel) return;
  // Real time: the level's clock stands still once it is won.
  elapsed_ += engine::Time::unscaledDeltaTime();
  // shown_ is both the count of lit stars and the index of the next one. At most one lights per
  // frame, at 0.45, 0.85 and 1.25 seconds.
  if (shown_ < earned_ && shown_ < static_cast<int>(Lit_Stars.size()) &&
      elapsed_ >= kFirstStar + kBetweenStars * static_cast<float>(shown_)) {
    Show(Lit_Stars[static_cast<std::size_t>(shown_)], true);
    if (AudioManager* audio = engine::FindObjectOfType<AudioManager>()) audio->Play_Collect_Coin_Clip();
    ++shown_;
  }
  // Each star pops in: large, then its own size.
  for (int i = 0; i < shown_ && i < static_cast<int>(Lit_Stars.size()); ++i) {
    const float since = elapsed_ - kFirstStar - kBetweenStars * static_cast<float>(i);
    const float t = std::clamp(since / kPopSeconds, 0.0f, 1.0f);
    // The size eases out from 1.6 through 1.15 at half time to 1. It is counted from the moment
    // the star was due, so a late frame shortens the pop instead of delaying it.
    const float scale = 1.0f + 0.6f * (1.0f - t) * (1.0f - t);
    if (Lit_Stars[static_cast<std::size_t>(i)])
      Lit_Stars[static_cast<std::size_t>(i)]->transform().localScale({scale, scale, 1});
  }
}
