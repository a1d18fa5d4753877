// Where the car should stop for a zone: a point inside the zone's rectangle on a street
// that runs through it, in the lane of the way the zone wants the car to face, and the
// heading to hold there (well inside an allowed window of the zone's heading rule).
#pragma once
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "game/autopilot/route_planner.h"
#include "game/city/street_graph.h"
#include "game/quest/arrow_direction_on_location_stat.h"
#include "game/quest/location_zone.h"

namespace autopilot {

struct ZoneTarget {
  RouteGoal goal;          // the stop point and the street's way there
  float heading = 0;       // degrees, atan2(z, x)
  engine::Vector3 facing;  // unit vector of `heading`
};

// A heading near `axis` (degrees) that the rule accepts with `margin` degrees either
// way, as close to `axis` as possible; empty when there is none within 20 degrees.
std::optional<float> SafeHeading(const ArrowDirectionOnLocationStat& rule, float axis, float margin);

// Empty when the rule accepts no heading along the world axes or no street runs through
// the zone the way it wants.
std::optional<ZoneTarget> ApproachZone(const LocationZone& zone, const ArrowDirectionOnLocationStat& rule,
                                       const std::vector<engine::Vector3>& nodes,
                                       const std::vector<StreetEdge>& edges, float roadWidth);

}  // namespace autopilot
