// A level's best result in a real store: a better win raises the stars and the time each
// on its own, a worse one lowers neither, and the total adds the levels' stars.
#include "game/economy/level_best.h"

#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "game/economy/level_stars.h"
#include "support/data_dir.h"

namespace {

TEST(LevelBestTest, NeverLowered) {
  engine::testing::TempDataDir data;
  EXPECT_FALSE(GetLevelBest(3).Won());
  struct Win {
    int stars;
    float timeLeft;
    int bestStars;
    float bestTime;
  } wins[] = {
      {2, 20.5f, 2, 20.5f},  // the first win
      {1, 10, 2, 20.5f},     // worse in both: nothing changes
      {3, 15, 3, 20.5f},     // more stars (thresholds since lowered) with less time
      {2, 31.25f, 3, 31.25f},
  };
  for (const Win& w : wins) {
    const LevelBest best = RecordLevelWin(3, w.stars, w.timeLeft);
    EXPECT_EQ(best.stars, w.bestStars);
    EXPECT_FLOAT_EQ(best.timeLeft, w.bestTime);
  }
  // Kept in the store, not only in memory.
  engine::Prefs::Close();
  EXPECT_EQ(GetLevelBest(3).stars, 3);
  EXPECT_FLOAT_EQ(GetLevelBest(3).timeLeft, 31.25f);
  RecordLevelWin(5, 1, 0);
  EXPECT_EQ(TotalStars(40), 4);
}

TEST(LevelBestTest, StarsByTimeLeft) {
  const StarTimes t{20, 40};
  for (const auto& [left, stars] : {std::pair{0.0f, 1}, {19.9f, 1}, {20.0f, 2}, {39.99f, 2}, {40.0f, 3}, {300.0f, 3}})
    EXPECT_EQ(StarsFor(left, t), stars) << left;
  const StarTimes rule = DefaultStarTimes(100);
  EXPECT_LT(0, rule.two);
  EXPECT_LT(rule.two, rule.three);
  EXPECT_LT(rule.three, 100);
}

}  // namespace
