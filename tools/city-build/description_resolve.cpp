// Resolving a description: the places it implies but does not write down.
#include "game/city/street_geometry.h"
#include "game/city/street_route.h"
#include "tools/city-build/city_layout.h"
#include "game/economy/level_stars.h"
#include "tools/city-build/description_steps.h"

namespace city_build {

engine::Vector3 BrokenCarFront(const ZoneSpec& zone) {
  return zone.pose.at + FacingVector(zone.pose.facing) * (zone.along / 2 + 3);
}

void ResolveDescription(Description& d) {
  const CityLayout layout(d.grid);
  StreetGraph graph;
  layout.FillGraph(graph);
  const float lane = streets::LaneOffset(d.grid.road);
  for (LevelSpec& level : d.levels) {
    std::vector<streets::RouteGoal> stops;
    for (ZoneSpec& z : level.zones) {
      // A zone at a house stands in the lane in front of its door.
      if (AtHouse(z.mode)) z.pose = layout.House(z.house.column, z.house.row, z.house.index).zone;
      // The broken car waits by the kerb just ahead of the zone, facing its way; it is
      // left up on the pavement there, so that the lane stays free for the drive on.
      if (Towing(z.mode)) {
        const engine::Vector3 ahead = FacingVector(z.pose.facing);
        const engine::Vector3 right{ahead.z, 0, -ahead.x};
        const engine::Vector3 front = BrokenCarFront(z);
        if (z.mode == QUESTMODE::getcar) {
          z.brokenCar = {front + right * (lane - 1.2f), z.pose.facing};
        } else {
          z.brokenCar = {front + right * (lane + d.grid.pavement / 2), z.pose.facing};
          // Up on the kerb beside a block; the ring road's outer side is bare ground.
          for (int c = 0; c < d.grid.columns; ++c)
            for (int r = 0; r < d.grid.rows; ++r)
              if (layout.Block(c, r).Contains(z.brokenCar.at.x, z.brokenCar.at.z)) z.brokenCar.at.y = kKerbHeight;
        }
      }
      stops.push_back({z.pose.at, FacingVector(z.pose.facing)});
    }
    // The drive as the autopilot takes it: from the start the way it faces, through each
    // zone the way the zone wants.
    level.drive =
        streets::DriveLength(graph.Nodes, graph.Edges, level.start.at, FacingVector(level.start.facing), stops);
    if (level.starsTwo < 0) {
      const StarTimes rule = DefaultStarTimes(level.time);
      level.starsTwo = rule.two;
      level.starsThree = rule.three;
    }
  }
}

}  // namespace city_build
