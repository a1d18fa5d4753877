// Routes on the city's street graph as a car drives them: from where it stands and the
// way it faces to a point on a street, reached travelling a given way along that street.
// Streets are two-way; a turn costs a little, and turning back on a street so much that
// the route turns back only when nothing else reaches the goal.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "game/city/street_graph.h"

namespace streets {

struct RouteGoal {
  engine::Vector3 point{0, 0, 0};      // where the car stops
  engine::Vector3 direction{0, 0, 1};  // the way it travels when it gets there (on the ground)
};

struct Route {
  // Road-centre points to pass, in order: the crossings and bends, then the goal point.
  std::vector<engine::Vector3> points;
  // turnBack[i]: the car turns round at points[i].
  std::vector<bool> turnBack;
  bool turnBackAtStart = false;  // the car first turns round where it stands
  int goalEdge = -1;             // the street (index into the edges) that the goal lies on
  float cost = 0;                // metres along the road centres plus the turns' costs
  float length = 0;              // metres along the road centres
};

// The cheapest route: road length plus the turns' costs. Empty when the graph does not
// connect the car to the goal's street (or the graph is empty or has edges naming
// missing nodes).
std::optional<Route> PlanRoute(const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges,
                               const engine::Vector3& from, const engine::Vector3& facing, const RouteGoal& goal);

// Metres driven from `from`, facing `facing`, through each stop in turn, each reached by
// its route and left the way it was reached; infinity when one cannot be reached.
float DriveLength(const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges,
                  const engine::Vector3& from, const engine::Vector3& facing, const std::vector<RouteGoal>& stops);

}  // namespace streets
