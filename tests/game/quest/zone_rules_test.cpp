// The heading windows and the rectangle that every quest goal tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/quest/arrow_direction_on_location_stat.h"
#include "game/quest/location_zone.h"
#include "game/quest/quest.h"

namespace {

// The zone's forward as its scene stores it: a rotation about y by `yaw` degrees.
engine::Vector3 ZoneForward(float yaw) { return engine::FromEuler({0, yaw, 0}) * engine::Vector3{0, 0, 1}; }

// The window reaches 20 degrees either side of the wanted heading, which is 90 minus the zone's
// angle for a forward zone and the opposite for a backward one. Zone 45 forward wants 45 and takes
// 25 to 65; backward it wants -135. Headings outside +-180 are wrapped first: 340 counts as -20
// and passes for a wanted 0, while 380.1 counts as 20.1 and fails.
TEST(HeadingRuleTest, AcceptsHeadingsWithinTheZonesWindowBoundsIncluded) {
  struct Case {
    float zoneAngle;
    ModeArrowDirection mode;
    float heading;
    bool accepted;
  } cases[] = {
      {0, ModeArrowDirection::foward, 70, true},
      {0, ModeArrowDirection::foward, 110, true},
      {0, ModeArrowDirection::foward, 90, true},
      {0, ModeArrowDirection::foward, 69.9f, false},
      {0, ModeArrowDirection::foward, 110.1f, false},
      {0, ModeArrowDirection::foward, -90, false},
      {0, ModeArrowDirection::backward, -90, true},
      {0, ModeArrowDirection::backward, -110, true},
      {0, ModeArrowDirection::backward, -70, true},
      {0, ModeArrowDirection::backward, -69.9f, false},
      {0, ModeArrowDirection::backward, -110.1f, false},
      {0, ModeArrowDirection::backward, 90, false},
      {90, ModeArrowDirection::foward, -20, true},
      {90, ModeArrowDirection::foward, 20, true},
      {90, ModeArrowDirection::foward, 0, true},
      {90, ModeArrowDirection::foward, 20.1f, false},
      {90, ModeArrowDirection::foward, -20.1f, false},
      {90, ModeArrowDirection::foward, 180, false},
      {90, ModeArrowDirection::foward, 340, true},
      {90, ModeArrowDirection::foward, 380.1f, false},
      // A backward zone along x wants 180: its window runs across +-180 on both sides.
      {90, ModeArrowDirection::backward, -180, true},
      {90, ModeArrowDirection::backward, 180, true},
      {90, ModeArrowDirection::backward, 179.5f, true},
      {90, ModeArrowDirection::backward, -179.5f, true},
      {90, ModeArrowDirection::backward, 160, true},
      {90, ModeArrowDirection::backward, -160, true},
      {90, ModeArrowDirection::backward, 159.9f, false},
      {90, ModeArrowDirection::backward, -159.9f, false},
      {90, ModeArrowDirection::backward, 0, false},
      // Any other turn of the zone: the window follows its forward.
      {45, ModeArrowDirection::foward, 45, true},
      {45, ModeArrowDirection::foward, 65, true},
      {45, ModeArrowDirection::foward, 65.1f, false},
      {45, ModeArrowDirection::backward, -135, true},
      {180, ModeArrowDirection::foward, -90, true},
      {270, ModeArrowDirection::backward, 0, true},
      {-90, ModeArrowDirection::foward, 180, true},
      {-90, ModeArrowDirection::foward, -160, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("zone " + std::to_string(c.zoneAngle) + " mode " + std::to_string(static_cast<int>(c.mode)) +
                 " heading " + std::to_string(c.heading));
    ArrowDirectionOnLocationStat rule;
    rule.Mode = c.mode;
    // The angle reaches the rule as a forward vector, so the bounds pass through float
    // trigonometry. A heading exactly on a bound must still pass, while one 0.1 degrees beyond
    // must not, which limits any slack in the comparison.
    rule.InitStat(ZoneForward(c.zoneAngle));
    EXPECT_EQ(rule.Check_Right_Arrow_Direction(c.heading), c.accepted);
  }
}

TEST(HeadingRuleTest, ABackwardZoneTakesItsWholeWindowAcross180) {
  ArrowDirectionOnLocationStat rule;
  rule.Mode = ModeArrowDirection::backward;
  rule.InitStat(ZoneForward(90));
  // Sweeps the window in one unbroken run, where a rule made of two separate ranges could leave a
  // gap at the seam. The 0.25 step is exact in a float, so 200 itself is tested.
  for (float heading = 160; heading <= 200; heading += 0.25f) {
    // Brings the heading back into the range a car reports: 180 stays 180, 180.25 becomes -179.75
    // and 200 becomes -160.
    const float wrapped = heading > 180 ? heading - 360 : heading;
    ASSERT_TRUE(rule.Check_Right_Arrow_Direction(wrapped)) << wrapped;
  }
  // 180 and -180 are the same way, so the sign is left open.
  EXPECT_NEAR(std::abs(rule.Wanted_Heading()), 180, 1e-3f);
}

TEST(HeadingRuleTest, AZoneWithNoWayOnTheGroundOrANonNumberHeadingAcceptsNothing) {
  // Two ways to have no wanted heading: a forward that points straight up has no x or z part, and
  // unset never gets InitStat. The third rule has a proper window, so its refusal below is due to
  // the heading alone.
  ArrowDirectionOnLocationStat upright, unset, level;
  upright.InitStat({0, 1, 0});
  level.InitStat(ZoneForward(0));
  for (float heading = -180; heading <= 180; heading += 0.5f) {
    ASSERT_FALSE(upright.Check_Right_Arrow_Direction(heading)) << heading;
    ASSERT_FALSE(unset.Check_Right_Arrow_Direction(heading)) << heading;
  }
  // Comparisons with NaN are false, so a check written as "reject if outside" would let it
  // through; the rule has to accept on a true "inside" instead.
  EXPECT_FALSE(level.Check_Right_Arrow_Direction(std::nanf("")));
}

// This runs against a zone's yaw, which is measured from +z toward +x: yaw 0 is heading 90 and yaw
// 90 is heading 0. Mixing the two up would swap the axes of every window.
TEST(HeadingRuleTest, HeadingIsMeasuredFromPlusXTowardPlusZ) {
  EXPECT_NEAR(HeadingOf({1, 0, 0}), 0, 1e-4f);
  EXPECT_NEAR(HeadingOf({0, 0, 1}), 90, 1e-4f);
  EXPECT_NEAR(HeadingOf({0, 0, -1}), -90, 1e-4f);
  EXPECT_NEAR(HeadingOf({-1, 0, 0}), 180, 1e-4f);
}

TEST(LocationZoneTest, BoundsAreInclusiveAndHeightIsIgnored) {
  // The arguments are least x, greatest x, least z, greatest z. The points below lie on the edges,
  // one of them 10 m up, and then 0.01 m outside.
  const LocationZone zone(-2, 3, 10, 20);
  EXPECT_TRUE(zone.Contains({3, 0, 15}));
  EXPECT_TRUE(zone.Contains({-2, 0, 10}));
  EXPECT_TRUE(zone.Contains({0, 10, 20}));
  EXPECT_FALSE(zone.Contains({3.01f, 0, 15}));
  EXPECT_FALSE(zone.Contains({0, 0, 9.99f}));
}

// The bound is inclusive: exactly 1 s completes the quest. Four frames of 0.25 s sum to just that,
// so a strict comparison would cost such a hold one more frame.
TEST(ZoneHoldTest, AReachedGoalCompletesItsQuestAfterOneSecondHeld) {
  const struct {
    float held;
    bool done;
  } cases[] = {{0, false}, {0.99f, false}, {1, true}, {1.01f, true}};
  for (const auto& c : cases) EXPECT_EQ(HoldDone(c.held), c.done) << c.held << " s held";
}

}  // namespace
