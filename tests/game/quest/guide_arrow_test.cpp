// The guidance arrow's place on the screen at the phone's and the desktop's shapes: on
// its target inside the safe area, else on the safe area's edge along the target's way.
#include "game/quest/guide_arrow_place.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GuideArrowPlaceTest, StaysInTheSafeAreaAndPointsTheTargetsWay) {
  const GuideArrowArea area;
  const engine::Vector2 screens[] = {{1560, 720}, {1280, 720}, {960, 720}};  // 19.5:9, 16:9, 4:3
  struct Case {
    const char* name;
    engine::Vector2 at;  // the target's screen point, as fractions of the screen
    bool behind;
    bool onTarget;
    engine::Vector2 way;  // the way the arrow must point, roughly
  } cases[] = {
      {"ahead, in the open", {0.3f, 0.5f}, false, true, {-1, 0.3f}},
      {"under the clock", {0.5f, 0.95f}, false, false, {0, 1}},
      {"under the coin counter", {0.1f, 0.95f}, false, false, {-0.5f, 1}},
      {"in the mini-map's corner", {0.9f, 0.85f}, false, false, {1, 1}},
      {"off the right edge", {1.4f, 0.4f}, false, false, {1, 0}},
      {"behind, a little right", {0.6f, 0.7f}, true, false, {-0.3f, -1}},
      {"straight behind", {0.5f, 0.4f}, true, false, {0, -1}},
  };
  for (const engine::Vector2 screen : screens) {
    const float m = area.margin * screen.y;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + ": " + c.name);
      const engine::Vector3 car{screen.x * 0.5f, screen.y * 0.3f, 20};
      const engine::Vector3 target{c.at.x * screen.x, c.at.y * screen.y, c.behind ? -30.0f : 60.0f};
      const GuideArrowPlace p = PlaceGuideArrow(car, target, screen, area);
      EXPECT_EQ(p.onTarget, c.onTarget);
      if (c.onTarget) {
        EXPECT_FLOAT_EQ(p.position.x, target.x);
        EXPECT_FLOAT_EQ(p.position.y, target.y);
      }
      // The arrow's square (the margin each way) stays on the screen, below the top band
      // and out of the mini-map's corner.
      EXPECT_GE(p.position.x, m - 0.01f);
      EXPECT_LE(p.position.x, screen.x - m + 0.01f);
      EXPECT_GE(p.position.y, m - 0.01f);
      EXPECT_LE(p.position.y + m, screen.y * (1 - area.top) + 0.01f);
      EXPECT_FALSE(p.position.x + m > screen.x * area.miniMap.x + 0.01f &&
                   p.position.y + m > screen.y * area.miniMap.y + 0.01f);
      // 0 degrees points up; the arrow turns toward `way`.
      const float r = (p.angle + 90) / 57.29578f;
      const engine::Vector2 points{std::cos(r), std::sin(r)};
      EXPECT_GT(points.x * c.way.x + points.y * c.way.y, 0.5f * std::hypot(c.way.x, c.way.y))
          << "points " << points.x << "," << points.y;
    }
  }
}

}  // namespace
