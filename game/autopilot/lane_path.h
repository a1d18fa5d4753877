// The line the car follows: a route's road-centre points moved into the right-hand lane,
// a straight run-in to the stop point along the heading to hold there, and the places
// where the car turns round.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "game/quest/zone_approach.h"
#include "game/city/street_route.h"

namespace autopilot {

using approach::FacingOf;
using approach::ZoneTarget;

struct LanePath {
  std::vector<engine::Vector3> points;  // on the ground (y = 0); the last is the stop point
  std::vector<bool> turnBack;           // the car turns round on reaching points[i]
  bool turnBackAtStart = false;
  engine::Vector3 endFacing{0, 0, 1};  // the way the car faces at the stop point
  float halfWidth = 4;                 // half the streets' width

  // Where a position is along the path, searching segments from `fromSegment` on (a
  // segment i runs from points[i] to points[i + 1]).
  struct Place {
    int segment = 0;
    float along = 0;      // metres from the segment's start
    float remaining = 0;  // metres left to the stop point
    float offset = 0;     // metres from the path, to the side
  };
  Place Locate(const engine::Vector3& position, int fromSegment) const;
  // The point `distance` metres further on from `place`; beyond the stop point the line
  // goes on straight along endFacing.
  engine::Vector3 Ahead(const Place& place, float distance) const;
  float SegmentLength(int segment) const;
  int segmentCount() const { return static_cast<int>(points.size()) - 1; }
};

// `from` is the car's position; `laneOffset` the distance of the lane's centre to the
// right of the road's centre.
LanePath BuildLanePath(const engine::Vector3& from, const streets::Route& route, const ZoneTarget& target,
                       float laneOffset);

}  // namespace autopilot
