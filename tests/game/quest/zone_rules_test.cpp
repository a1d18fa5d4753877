// The heading windows and the rectangle that every quest goal tests.
#include <gtest/gtest.h>

#include "game/quest/arrow_direction_on_location_stat.h"
#include "game/quest/location_zone.h"

namespace {

// Checks the two tests a quest goal makes on the car, without building a level: whether its
// heading fits the zone's direction, and whether its position lies in the zone's rectangle. A rule
// gets its mode and the zone's angle, then judges headings in degrees as HeadingOf measures them,
// from -180 to 180.
TEST(HeadingRuleTest, AcceptsHeadingsWithinTheZonesWindowsBoundsIncluded) {
  // The windows reach 20 degrees to each side of the wanted heading. A zone at 0 takes 70 to 110
  // forward and -110 to -70 backward; a zone at 90 takes -20 to 20 forward.
  struct Case {
    float zoneAngle;
    ModeArrowDirection mode;
    float heading;
    bool accepted;
  } cases[] = {
      {0, ModeArrowDirection::foward, 70, true},          {0, ModeArrowDirection::foward, 110, true},
      {0, ModeArrowDirection::foward, 90, true},          {0, ModeArrowDirection::foward, 69.9f, false},
      {0, ModeArrowDirection::foward, 110.1f, false},     {0, ModeArrowDirection::foward, -90, false},
      {0, ModeArrowDirection::backward, -90, true},       {0, ModeArrowDirection::backward, -110, true},
      {0, ModeArrowDirection::backward, -70, true},       {0, ModeArrowDirection::backward, -69.9f, false},
      {0, ModeArrowDirection::backward, 90, false},       {90, ModeArrowDirection::foward, -20, true},
      {90, ModeArrowDirection::foward, 20, true},         {90, ModeArrowDirection::foward, 0, true},
      {90, ModeArrowDirection::foward, 20.1f, false},     {90, ModeArrowDirection::foward, 180, false},
      {90, ModeArrowDirection::backward, -180, true},     {90, ModeArrowDirection::backward, -160, true},
      {90, ModeArrowDirection::backward, 160, true},      {90, ModeArrowDirection::backward, 179, true},
      {90, ModeArrowDirection::backward, 179.5f, false},  {90, ModeArrowDirection::backward, 180, false},
      {90, ModeArrowDirection::backward, -159.9f, false}, {90, ModeArrowDirection::backward, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("zone " + std::to_string(c.zoneAngle) + " mode " + std::to_string(static_cast<int>(c.mode)) +
                 " heading " + std::to_string(c.heading));
    // A new rule for each row, so that no window carries over from the row before.
    ArrowDirectionOnLocationStat rule;
    rule.Mode = c.mode;
    rule.InitStat(c.zoneAngle);
    EXPECT_EQ(rule.Check_Right_Arrow_Direction(c.heading), c.accepted);
  }
}

// The zone's angle is matched as given, not rounded or folded: 89.9 does not count as 90, nor 180
// as 0 turned round.
TEST(HeadingRuleTest, AZoneAtAnyOtherAngleAcceptsNothing) {
  for (float zoneAngle : {180.0f, 45.0f, 89.9f, 270.0f})
    for (ModeArrowDirection mode : {ModeArrowDirection::foward, ModeArrowDirection::backward}) {
      ArrowDirectionOnLocationStat rule;
      rule.Mode = mode;
      rule.InitStat(zoneAngle);
      // Steps of 0.5 are exact in floats, so the sweep does reach 180 and covers 721 headings. The
      // assertion stops at the first one accepted.
      for (float heading = -180; heading <= 180; heading += 0.5f)
        ASSERT_FALSE(rule.Check_Right_Arrow_Direction(heading)) << zoneAngle << " " << heading;
    }
}

// The result is signed, as atan2 of z and x gives it: -z is -90, not 270, which matches the
// negative bounds in the windows above.
TEST(HeadingRuleTest, HeadingIsMeasuredFromPlusXTowardPlusZ) {
  EXPECT_NEAR(HeadingOf({1, 0, 0}), 0, 1e-4f);
  EXPECT_NEAR(HeadingOf({0, 0, 1}), 90, 1e-4f);
  EXPECT_NEAR(HeadingOf({0, 0, -1}), -90, 1e-4f);
  EXPECT_NEAR(HeadingOf({-1, 0, 0}), 180, 1e-4f);
}

TEST(LocationZoneTest, BoundsAreInclusiveAndHeightIsIgnored) {
  // The arguments are lowest x, highest x, lowest z, highest z. The point at height 10 is still
  // inside, as x = 0 and z = 20 fit.
  const LocationZone zone(-2, 3, 10, 20);
  EXPECT_TRUE(zone.Contains({3, 0, 15}));
  EXPECT_TRUE(zone.Contains({-2, 0, 10}));
  EXPECT_TRUE(zone.Contains({0, 10, 20}));
  EXPECT_FALSE(zone.Contains({3.01f, 0, 15}));
  EXPECT_FALSE(zone.Contains({0, 0, 9.99f}));
}

}  // namespace
