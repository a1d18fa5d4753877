/*
 * Finds the cheapest drive with Dijkstra's search over directed edges rather than nodes, because a
 * turn's cost depends on the street the car arrives by as well as the one it leaves by. PlanRoute
 * snaps the car and the goal to streets, seeds the search with both ways along the car's street,
 * and follows the `previous` links back to list the nodes passed. DriveLength chains such routes,
 * using each stop's point and direction as the next start.
 */
#include "game/city/street_route.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "game/city/street_geometry.h"

namespace streets {

namespace {

using engine::Vector3;

constexpr float kTurnCost = 10;        // metres a turn is worth
constexpr float kTurnBackCost = 1000;  // turning round on a street: a last resort
constexpr float kInf = std::numeric_limits<float>::infinity();

Vector3 GroundUnit(const Vector3& v) {
  const Vector3 g{v.x, 0, v.z};
  const float l = glm::length(g);
  // A vector with no ground length gives zero, so its dot products are 0 and the `>= 0` tests in
  // PlanRoute choose the way from a to b.
  return l > 1e-6f ? g / l : Vector3{0, 0, 0};
}

// Directed edge d: street d / 2, from a to b when d is even.
struct Directed {
  const std::vector<Vector3>& nodes;
  const std::vector<StreetEdge>& edges;
  // Street 3 is directed edges 6 (a to b) and 7 (b to a), so `d ^ 1` is the same street the other
  // way.
  int from(int d) const { return d % 2 == 0 ? edges[d / 2].a : edges[d / 2].b; }
  int to(int d) const { return d % 2 == 0 ? edges[d / 2].b : edges[d / 2].a; }
  Vector3 dir(int d) const { return GroundUnit(nodes[to(d)] - nodes[from(d)]); }
  float length(int d) const {
    const Vector3 v = nodes[to(d)] - nodes[from(d)];
    return std::hypot(v.x, v.z);
  }
};

bool IsTurnBack(const Vector3& in, const Vector3& out) { return glm::dot(in, out) < -0.866f; }  // over 150 degrees

// Both vectors must be unit length, as their dot product is read as a cosine: a right angle gives
// 0 and costs 10, a full reversal gives -1 and costs 1000.
float TurnCost(const Vector3& in, const Vector3& out) {
  const float c = glm::dot(in, out);
  if (c > 0.94f) return 0;  // within 20 degrees: straight on
  return IsTurnBack(in, out) ? kTurnBackCost : kTurnCost;
}

}  // namespace

std::optional<Route> PlanRoute(const std::vector<Vector3>& nodes, const std::vector<StreetEdge>& edges,
                               const Vector3& from, const Vector3& facing, const RouteGoal& goal) {
  // One bad edge rejects the whole graph, because the lookups below index the nodes unchecked.
  if (!ValidEdges(nodes, edges)) return std::nullopt;
  const StreetHit start = NearestStreet(nodes, edges, from);
  // The 30 degree limit keeps a goal near a crossing from being matched to a side street. The
  // car's own street is chosen by distance alone.
  const StreetHit end = NearestStreet(nodes, edges, goal.point, goal.direction, 30);
  if (start.edge < 0 || end.edge < 0) return std::nullopt;
  const Directed g{nodes, edges};

  // The two ways along the car's street: the way it faces, and turned round.
  const int ahead = 2 * start.edge + (glm::dot(GroundUnit(facing), g.dir(2 * start.edge)) >= 0 ? 0 : 1);
  const int behind = ahead ^ 1;
  // Where the car and the goal are along each directed street (metres from its start).
  auto position = [&](int d, float alongA) { return d % 2 == 0 ? alongA : g.length(d) - alongA; };
  const int goalDirected = 2 * end.edge + (glm::dot(GroundUnit(goal.direction), g.dir(2 * end.edge)) >= 0 ? 0 : 1);
  // On a 100 m street with the goal 30 m from node a, this is 30 when travelling from a to b and
  // 70 the other way.
  const float goalAt = position(goalDirected, end.along);

  const std::size_t count = 2 * edges.size();
  std::vector<std::vector<int>> leaving(nodes.size());
  // Streets of almost no length have no usable direction for the turn costs, so they are left out.
  for (std::size_t d = 0; d < count; ++d)
    if (g.length(static_cast<int>(d)) > 1e-3f) leaving[g.from(static_cast<int>(d))].push_back(static_cast<int>(d));
  std::vector<float> cost(count, kInf), metres(count, kInf);
  std::vector<int> previous(count, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  // Records a cheaper way to the far end of d. Older queue entries for d stay in the queue and are
  // dropped when popped.
  auto reach = [&](int d, float c, float m, int prev) {
    if (c < cost[d]) {
      cost[d] = c;
      metres[d] = m;
      previous[d] = prev;
      open.push({c, d});
    }
  };
  for (int d : {ahead, behind}) {
    // Only the rest of the start street counts: 30 m along a 100 m street, the seed ahead costs 70
    // and the one behind 30 + 1000.
    const float rest = g.length(d) - position(d, start.along);
    reach(d, rest + (d == behind ? kTurnBackCost : 0), rest, -1);
  }

  // The best finish so far: straight along the start street, or after reaching the goal
  // street's first node by way of `bestLast`.
  float best = kInf, bestMetres = kInf;
  int bestLast = -2;  // -2: none; -1: straight along the start street
  bool directBehind = false;
  for (int d : {ahead, behind}) {
    if (d != goalDirected) continue;
    const float carAt = position(d, start.along);
    // A goal up to half a metre behind the car still counts as straight ahead, and its length is
    // then clamped to 0.
    if (goalAt + 0.5f < carAt) continue;
    const float c = goalAt - carAt + (d == behind ? kTurnBackCost : 0);
    if (c < best) {
      best = c;
      bestMetres = std::max(0.0f, goalAt - carAt);
      bestLast = -1;
      directBehind = d == behind;
    }
  }
  while (!open.empty()) {
    const auto [c, d] = open.top();
    open.pop();
    // Skips stale entries and those that can no longer win, since further steps never lower a
    // cost.
    if (c > cost[d] || c >= best) continue;
    const int node = g.to(d);
    // The goal street is driven only as far as the goal, so goalAt is added here instead of the
    // street's length.
    if (node == g.from(goalDirected)) {
      const float finish = c + TurnCost(g.dir(d), g.dir(goalDirected)) + goalAt;
      if (finish < best) {
        best = finish;
        bestMetres = metres[d] + goalAt;
        bestLast = d;
      }
    }
    for (int next : leaving[node])
      reach(next, c + TurnCost(g.dir(d), g.dir(next)) + g.length(next), metres[d] + g.length(next), d);
  }
  if (bestLast == -2) return std::nullopt;

  Route route;
  route.goalEdge = end.edge;
  route.cost = best;
  route.length = bestMetres;
  if (bestLast == -1) {
    route.turnBackAtStart = directBehind;
  } else {
    std::vector<int> chain;
    // Only the two seeds have -1 as their predecessor, so the walk ends at one of them and the
    // chain's front tells whether the car turned round first.
    for (int d = bestLast; d >= 0; d = previous[d]) chain.push_back(d);
    std::reverse(chain.begin(), chain.end());
    route.turnBackAtStart = chain.front() == behind;
    for (std::size_t i = 0; i < chain.size(); ++i) {
      const int next = i + 1 < chain.size() ? chain[i + 1] : goalDirected;
      route.points.push_back(nodes[g.to(chain[i])]);
      route.turnBack.push_back(IsTurnBack(g.dir(chain[i]), g.dir(next)));
    }
  }
  route.points.push_back(goal.point);
  route.turnBack.push_back(false);
  return route;
}

float DriveLength(const std::vector<Vector3>& nodes, const std::vector<StreetEdge>& edges, const Vector3& from,
                  const Vector3& facing, const std::vector<RouteGoal>& stops) {
  float length = 0;
  Vector3 at = from, way = facing;
  for (const RouteGoal& stop : stops) {
    const std::optional<Route> route = PlanRoute(nodes, edges, at, way, stop);
    // One unreachable stop makes the whole drive infinite; an empty list gives 0.
    if (!route) return kInf;
    length += route->length;
    at = stop.point;
    way = stop.direction;
  }
  return length;
}

}  // namespace streets
