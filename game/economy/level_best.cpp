/*
 * Reads and raises the records of each level, held as two integers whose keys end in the level
 * number. RecordLevelWin compares stars and time separately, so the best stars and the best time
 * may come from different wins.
 */
#include "game/economy/level_best.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/economy/game_data_base.h"
#include "game/economy/level_stars.h"

namespace {
// The time kept in milliseconds; a value never won reads -1.
std::string StarsKey(int level) { return GameDataBase::level_best_stars + std::to_string(level); }
std::string TimeKey(int level) { return GameDataBase::level_best_time_ms + std::to_string(level); }
}  // namespace

LevelBest GetLevelBest(int level) {
  LevelBest best;
  // A stored number outside 0 to 3 is brought into range, so it cannot distort TotalStars.
  best.stars = std::clamp(GetSavedInt(StarsKey(level), 0), 0, kMaxStars);
  const int ms = GetSavedInt(TimeKey(level), -1);
  best.timeLeft = ms < 0 ? -1.0f : static_cast<float>(ms) / 1000.0f;
  return best;
}

LevelBest RecordLevelWin(int level, int stars, float timeLeft) {
  stars = std::clamp(stars, 1, kMaxStars);
  // Clamped before the conversion so that the result fits an int: a day gives 86400000, and
  // 12.3456 seconds become 12346.
  const int ms = static_cast<int>(std::lround(std::clamp(timeLeft, 0.0f, 86400.0f) * 1000.0f));
  try {
    engine::Store& store = engine::Prefs::store();
    store.Transaction([&] {
      if (store.GetInt(StarsKey(level), 0) < stars) store.SetInt(StarsKey(level), stars);
      // An absent time reads -1, so a win with 0 ms left is still stored.
      if (store.GetInt(TimeKey(level), -1) < ms) store.SetInt(TimeKey(level), ms);
    });
  } catch (const engine::StoreError& e) {
    // Only a full disk is absorbed; other store errors reach the caller.
    if (!e.DiskFull()) throw;
    // Kept in memory until the disk has room again.
    engine::Prefs::RaiseInt(StarsKey(level), stars, 0);
    engine::Prefs::RaiseInt(TimeKey(level), ms, -1);
  }
  return GetLevelBest(level);
}

int TotalStars(int lastLevel) {
  int total = 0;
  for (int level = 1; level <= lastLevel; ++level) total += GetLevelBest(level).stars;
  return total;
}
