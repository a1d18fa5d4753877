// Routes on the city's street graph: from where the car stands and the way it faces to a
// point on a street, reached travelling a given way along that street. Streets are
// two-way; turning back on a street is allowed only when nothing else reaches the goal.
#pragma once
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "game/city/street_graph.h"

namespace autopilot {

struct RouteGoal {
  engine::Vector3 point{0, 0, 0};      // where the car stops
  engine::Vector3 direction{0, 0, 1};  // the way it travels when it gets there (on the ground)
};

struct Route {
  // Road-centre points to pass, in order: the crossings and bends, then the goal point.
  std::vector<engine::Vector3> points;
  // turnBack[i]: the car turns round at points[i] (or, for -1 entries, before it moves).
  std::vector<bool> turnBack;
  bool turnBackAtStart = false;  // the car first turns round where it stands
  int goalEdge = -1;             // the street (index into Edges) that the goal lies on
  float cost = 0;                // metres along the road centres plus the turns' costs
};

// The street nearest to `point` whose direction is within `maxAngle` degrees of
// `direction` either way (any street when `direction` is zero), or -1; `along` receives
// the distance from its node a, `offset` the distance from its centre line.
int NearestStreet(const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges,
                  const engine::Vector3& point, const engine::Vector3& direction, float maxAngle,
                  float* along = nullptr, float* offset = nullptr);

// The shortest route by road length, with small costs for turns and a large one for
// turning back; empty when the graph does not connect the car to the goal's street (or
// the graph is empty or has edges naming missing nodes).
std::optional<Route> PlanRoute(const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges,
                               const engine::Vector3& from, const engine::Vector3& facing, const RouteGoal& goal);

}  // namespace autopilot
