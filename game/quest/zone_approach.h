// Where the car should stop for a zone: a point inside the zone's rectangle on a street
// that runs through it, in the lane of the way the zone wants the car to face, and the
// heading to hold there (well inside an allowed window of the zone's heading rule).
#pragma once
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "game/city/street_graph.h"
#include "game/city/street_route.h"
#include "game/quest/arrow_direction_on_location_stat.h"
#include "game/quest/location_zone.h"

namespace approach {

struct ZoneTarget {
  streets::RouteGoal goal;  // the stop point and the street's way there
  float heading = 0;        // degrees, atan2(z, x)
  engine::Vector3 facing;   // unit vector of `heading`
  // Another heading as good as `heading` on the other side of the street's way, or
  // `heading` itself. Where the rule refuses the street's way exactly (a zone at 90
  // degrees wanting -x refuses 179 to 180), the car should settle on the side it turns
  // in from, never sweeping across the refused degree inside the zone.
  float otherHeading = 0;
};

// The headings near `axis` (degrees) that the rule accepts with `margin` degrees either
// way, as close to `axis` as possible: one, or two equally close either side of it;
// none when there is none within 20 degrees.
std::vector<float> SafeHeadings(const ArrowDirectionOnLocationStat& rule, float axis, float margin);
engine::Vector3 FacingOf(float heading);

// Empty when the rule accepts no heading along the world axes or no street runs through
// the zone the way it wants.
std::optional<ZoneTarget> ApproachZone(const LocationZone& zone, const ArrowDirectionOnLocationStat& rule,
                                       const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges,
                                       float roadWidth);

}  // namespace approach
