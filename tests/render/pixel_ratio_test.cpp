// The browser canvas's pixel ratio: capped, lowered by slow frames, raised by fast ones.
#include "engine/render/impl/pixel_ratio.h"

#include <gtest/gtest.h>

namespace engine::render_impl {
namespace {

// Feeds one judging window of frames of `ms` each; returns whether the ratio changed.
bool Window(PixelRatio& r, double ms) {
  bool changed = false;
  for (int i = 0; i < PixelRatio::kWindow; ++i) changed = r.Frame(ms) || changed;
  return changed;
}

TEST(PixelRatioTest, TheDevicesRatioIsCappedAndNonsenseIsOne) {
  const struct {
    double device, ratio;
  } cases[] = {{3, 2}, {2, 2}, {1.5, 1.5}, {1, 1}, {0, 1}, {-2, 1}, {1.0 / 0.0, 1}};
  for (const auto& c : cases) EXPECT_EQ(PixelRatio(c.device).ratio(), c.ratio) << c.device;
}

TEST(PixelRatioTest, SlowFramesStepDownToTheFloorAndARaiseThatProvedSlowIsNotTriedAgain) {
  PixelRatio r(3);
  EXPECT_FALSE(Window(r, 16));  // fast at the cap: stays
  EXPECT_EQ(r.ratio(), 2);
  // A few stalls in a window of fast frames change nothing.
  for (int i = 0; i < PixelRatio::kWindow; ++i) r.Frame(i % 10 == 0 ? 500 : 16);
  EXPECT_EQ(r.ratio(), 2);
  EXPECT_TRUE(Window(r, 60));
  EXPECT_EQ(r.ratio(), 1.75);
  EXPECT_TRUE(Window(r, 60));
  EXPECT_EQ(r.ratio(), 1.5);
  EXPECT_FALSE(Window(r, 60));  // the floor: the HUD stays sharp
  EXPECT_EQ(r.ratio(), 1.5);
  // Fast again (the heavy scene gone): back up a step at a time.
  EXPECT_TRUE(Window(r, 10));
  EXPECT_EQ(r.ratio(), 1.75);
  EXPECT_TRUE(Window(r, 10));
  EXPECT_EQ(r.ratio(), 2);
  // Slow right after a step up: down, and that ratio is not tried again.
  EXPECT_TRUE(Window(r, 60));
  EXPECT_EQ(r.ratio(), 1.75);
  EXPECT_FALSE(Window(r, 10));
  EXPECT_EQ(r.ratio(), 1.75);
}

TEST(PixelRatioTest, FramesThatWouldBeSlowOneStepUpStay) {
  PixelRatio s(2);
  Window(s, 60);
  Window(s, 60);
  ASSERT_EQ(s.ratio(), 1.5);
  // 25 ms at 1.5 would be about 34 ms at 1.75: not fast enough to step up.
  EXPECT_FALSE(Window(s, 25));
  EXPECT_EQ(s.ratio(), 1.5);
}

}  // namespace
}  // namespace engine::render_impl
