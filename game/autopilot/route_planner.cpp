/*
 * Finds the cheapest drive with Dijkstra's search over directed streets rather than nodes, because
 * the price of a turn depends on the street the car arrives by. NearestStreet ties the car and the
 * goal to a street each. PlanRoute then prices both ways of leaving the car's street, spreads out
 * from there and closes the route where the goal's street begins. The winning chain is read
 * backwards through `previous` and turned into points.
 */
#include "game/autopilot/route_planner.h"
#include "game/autopilot/flat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace autopilot {

namespace {

using engine::Vector3;

constexpr float kTurnCost = 10;       // metres a turn is worth
// A price and not a ban: a turn back wins once the other ways cost over 1000 m more, and a dead
// end can still be left.
constexpr float kTurnBackCost = 1000; // turning round on a street: a last resort
constexpr float kInf = std::numeric_limits<float>::infinity();


// Directed edge d: street d / 2, from a to b when d is even.
struct Directed {
  // Held by reference, so both vectors must outlive this view.
  const std::vector<Vector3>& nodes;
  const std::vector<StreetEdge>& edges;
  int from(int d) const { return d % 2 == 0 ? edges[d / 2].a : edges[d / 2].b; }
  int to(int d) const { return d % 2 == 0 ? edges[d / 2].b : edges[d / 2].a; }
  Vector3 dir(int d) const { return FlatUnit(nodes[to(d)] - nodes[from(d)]); }
  float length(int d) const { return glm::length(Flat(nodes[to(d)] - nodes[from(d)])); }
};

bool IsTurnBack(const Vector3& in, const Vector3& out) { return glm::dot(in, out) < -0.866f; }  // over 150 degrees

// A right angle has cosine 0 and costs 10; a turn of 160 degrees has -0.94 and costs 1000.
float TurnCost(const Vector3& in, const Vector3& out) {
  const float c = glm::dot(in, out);
  if (c > 0.94f) return 0;  // within 20 degrees: straight on
  return IsTurnBack(in, out) ? kTurnBackCost : kTurnCost;
}

}  // namespace

int NearestStreet(const std::vector<Vector3>& nodes, const std::vector<StreetEdge>& edges, const Vector3& point,
                  const Vector3& direction, float maxAngle, float* along, float* offset) {
  const Vector3 want = FlatUnit(direction);
  const float minCos = std::cos(glm::radians(maxAngle));
  int best = -1;
  float bestDistance = kInf;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const StreetEdge& e = edges[i];
    if (e.a < 0 || e.b < 0 || e.a >= static_cast<int>(nodes.size()) || e.b >= static_cast<int>(nodes.size())) continue;
    const Vector3 a = Flat(nodes[e.a]), b = Flat(nodes[e.b]);
    const float len = glm::length(b - a);
    if (len < 1e-3f) continue;
    const Vector3 d = (b - a) / len;
    // The absolute value lets a street count whichever way its nodes are ordered: at 30 degrees
    // the limit is 0.866, and a street running dead opposite (-1) passes.
    if (glm::length(want) > 0 && std::abs(glm::dot(d, want)) < minCos) continue;
    // Clamped to the street's ends, so a point beyond an end is measured to that end and not to
    // the endless line.
    const float t = std::clamp(glm::dot(Flat(point) - a, d), 0.0f, len);
    const float dist = glm::length(Flat(point) - (a + d * t));
    // On a tie the lower index stays; `along` and `offset` are left untouched when no street fits.
    if (dist < bestDistance) {
      bestDistance = dist;
      best = static_cast<int>(i);
      if (along) *along = t;
      if (offset) *offset = dist;
    }
  }
  return best;
}

std::optional<Route> PlanRoute(const std::vector<Vector3>& nodes, const std::vector<StreetEdge>& edges,
                               const Vector3& from, const Vector3& facing, const RouteGoal& goal) {
  // NearestStreet skips such edges, but the search indexes nodes unchecked, so a single bad edge
  // ends the planning.
  for (const StreetEdge& e : edges)
    if (e.a < 0 || e.b < 0 || e.a >= static_cast<int>(nodes.size()) || e.b >= static_cast<int>(nodes.size()))
      return std::nullopt;
  float startAlong = 0, goalAlong = 0;
  const int startEdge = NearestStreet(nodes, edges, from, {0, 0, 0}, 90, &startAlong);
  const int goalEdge = NearestStreet(nodes, edges, goal.point, goal.direction, 30, &goalAlong);
  if (startEdge < 0 || goalEdge < 0) return std::nullopt;
  const Directed g{nodes, edges};

  // The two ways along the car's street: the way it faces, and turned round.
  const int ahead = 2 * startEdge + (glm::dot(FlatUnit(facing), g.dir(2 * startEdge)) >= 0 ? 0 : 1);
  // The low bit is the way along the street, so flipping it reverses the same street: 6 and 7 are
  // both street 3.
  const int behind = ahead ^ 1;
  // Where the car and the goal are along each directed street (metres from its start).
  auto position = [&](int d, float alongA) { return d % 2 == 0 ? alongA : g.length(d) - alongA; };
  const int goalDirected = 2 * goalEdge + (glm::dot(FlatUnit(goal.direction), g.dir(2 * goalEdge)) >= 0 ? 0 : 1);
  // On a 100 m street with the goal 30 m from node a, this is 30 on the even edge and 70 on the
  // odd one.
  const float goalAt = position(goalDirected, goalAlong);

  const std::size_t count = 2 * edges.size();
  std::vector<std::vector<int>> leaving(nodes.size());
  for (std::size_t d = 0; d < count; ++d)
    if (g.length(static_cast<int>(d)) > 1e-3f) leaving[g.from(static_cast<int>(d))].push_back(static_cast<int>(d));
  // cost[d] is the price of standing at the far end of d, with its length already driven.
  std::vector<float> cost(count, kInf);
  std::vector<int> previous(count, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  auto reach = [&](int d, float c, int prev) {
    if (c < cost[d]) {
      cost[d] = c;
      previous[d] = prev;
      open.push({c, d});
    }
  };
  // Only the rest of the start street is paid for: 30 m along a 100 m one leaves 70 ahead, or 30 +
  // 1000 turned round.
  reach(ahead, g.length(ahead) - position(ahead, startAlong), -1);
  reach(behind, g.length(behind) - position(behind, startAlong) + kTurnBackCost, -1);

  // The best finish so far: straight along the start street, or after reaching the goal
  // street's first node by way of `bestLast`.
  float best = kInf;
  int bestLast = -2;  // -2: none; -1: straight along the start street
  bool directBehind = false;
  for (int d : {ahead, behind}) {
    if (d != goalDirected) continue;
    const float carAt = position(d, startAlong);
    // A goal up to half a metre behind the car still counts as straight along.
    if (goalAt + 0.5f < carAt) continue;
    const float c = goalAt - carAt + (d == behind ? kTurnBackCost : 0);
    if (c < best) {
      best = c;
      bestLast = -1;
      directBehind = d == behind;
    }
  }
  while (!open.empty()) {
    const auto [c, d] = open.top();
    open.pop();
    // A street reached again more cheaply leaves its older entry in the queue, dropped here.
    // Entries at or above `best` cannot win, since going on never lowers the cost.
    if (c > cost[d] || c >= best) continue;
    const int node = g.to(d);
    if (node == g.from(goalDirected)) {
      const float finish = c + TurnCost(g.dir(d), g.dir(goalDirected)) + goalAt;
      if (finish < best) {
        best = finish;
        bestLast = d;
      }
    }
    for (int next : leaving[node]) reach(next, c + TurnCost(g.dir(d), g.dir(next)) + g.length(next), d);
  }
  if (bestLast == -2) return std::nullopt;

  Route route;
  route.goalEdge = goalEdge;
  route.cost = best;
  if (bestLast == -1) {
    route.turnBackAtStart = directBehind;
  } else {
    std::vector<int> chain;
    for (int d = bestLast; d >= 0; d = previous[d]) chain.push_back(d);
    std::reverse(chain.begin(), chain.end());
    // `behind` heads the chain only if the turn at the start was paid for; when reached later by
    // way of other streets it has a predecessor.
    route.turnBackAtStart = chain.front() == behind;
    for (std::size_t i = 0; i < chain.size(); ++i) {
      // After the chain's last street comes the goal's, so a turn back into that one is marked
      // too.
      const int next = i + 1 < chain.size() ? chain[i + 1] : goalDirected;
      route.points.push_back(nodes[g.to(chain[i])]);
      route.turnBack.push_back(IsTurnBack(g.dir(chain[i]), g.dir(next)));
    }
  }
  route.points.push_back(goal.point);
  route.turnBack.push_back(false);
  return route;
}

}  // namespace autopilot
