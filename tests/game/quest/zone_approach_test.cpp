// Where the car stops for a zone: inside the rectangle, in the lane of the way the zone
// wants, at a heading the rule accepts with room either side.
#include "game/quest/zone_approach.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using approach::ApproachZone;
using engine::Vector3;

struct ApproachCase {
  std::string name;
  float angle;
  ModeArrowDirection mode;
  Vector3 centre;  // of a 10 m square zone
  bool found;
  Vector3 stop;  // expected stop point (x, z)
};

TEST(ZoneApproachTest, StopsInTheLaneOfTheAllowedWayWithRoomInTheHeading) {
  // One street along z at x = 0 and one along x at z = 0, 8 m wide.
  const std::vector<Vector3> nodes{{0, 0, -100}, {0, 0, 100}, {-100, 0, 0}, {100, 0, 0}};
  const std::vector<StreetEdge> edges{{0, 1}, {2, 3}};
  const ApproachCase cases[] = {
      {"angle 0, forward: +z, right lane x = +2", 0, ModeArrowDirection::foward, {0, 0, 50}, true, {2, 0, 50}},
      {"angle 0, backward: -z, right lane x = -2", 0, ModeArrowDirection::backward, {0, 0, 50}, true, {-2, 0, 50}},
      {"angle 90, forward: +x, right lane z = -2", 90, ModeArrowDirection::foward, {50, 0, 0}, true, {50, 0, -2}},
      {"angle 90, backward: -x, right lane z = +2", 90, ModeArrowDirection::backward, {50, 0, 0}, true, {50, 0, 2}},
      {"a lane outside the zone: the stop is pulled 1 m inside",
       0,
       ModeArrowDirection::foward,
       {-4.5f, 0, 50},
       true,
       {-0.5f, 0, 50}},
      {"angle 45: no street runs within its window", 45, ModeArrowDirection::foward, {0, 0, 50}, false, {}},
      {"angle 0 on a street along x: no street runs the way it wants",
       0,
       ModeArrowDirection::foward,
       {50, 0, 0},
       false,
       {}},
  };
  for (const ApproachCase& c : cases) {
    SCOPED_TRACE(c.name);
    ArrowDirectionOnLocationStat rule;
    rule.Mode = c.mode;
    rule.InitStat(engine::FromEuler({0, c.angle, 0}) * Vector3{0, 0, 1});
    const LocationZone zone(c.centre.x - 5, c.centre.x + 5, c.centre.z - 5, c.centre.z + 5);
    const auto target = ApproachZone(zone, rule, nodes, edges, 8);
    ASSERT_EQ(target.has_value(), c.found);
    if (!target) continue;
    EXPECT_NEAR(target->goal.point.x, c.stop.x, 1e-4f);
    EXPECT_NEAR(target->goal.point.z, c.stop.z, 1e-4f);
    EXPECT_TRUE(zone.Contains(target->goal.point));
    for (float heading : {target->heading, target->otherHeading})
      for (float d = -5; d <= 5; d += 0.25f) {
        float h = heading + d;
        if (h > 180) h -= 360;
        if (h < -180) h += 360;
        EXPECT_TRUE(rule.Check_Right_Arrow_Direction(h)) << heading << " + " << d;
      }
  }
}

}  // namespace
