// The win bonus at the edges of each 30 seconds left.
#include "game/economy/win_bonus.h"

#include <gtest/gtest.h>

namespace {

TEST(WinBonusTest, FiveAndOneForEveryWhole30SecondsLeft) {
  const struct {
    float timeLeft;
    int coins;
  } cases[] = {
      {0, 5}, {-3, 5}, {0.01f, 5}, {29.99f, 5}, {30, 6}, {30.01f, 6}, {59.99f, 6}, {60, 7}, {95, 8}, {300, 15},
  };
  for (const auto& c : cases) EXPECT_EQ(WinBonusCoins(c.timeLeft), c.coins) << c.timeLeft << " s left";
}

}  // namespace
