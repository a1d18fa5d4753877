// Routes on a small street graph: three by three crossings 50 m apart, a dead-end spur
// and a street that nothing joins.
#include "game/city/street_route.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
using streets::DriveLength;
using streets::PlanRoute;
using streets::Route;
using streets::RouteGoal;

// Edges refer to nodes by their index in the vector, so nodes may be appended but not reordered.
struct Graph {
  std::vector<Vector3> nodes;
  std::vector<StreetEdge> edges;
};

// Node r * 3 + c stands at (50 c, 0, 50 r); node 9 ends a spur east of node 5; nodes 10
// and 11 carry the street that joins nothing.
Graph SmallCity() {
  Graph g;
  // The rows are filled one after another, which is what gives crossing (r, c) the index r * 3 + c
  // that the edges below rely on.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.nodes.push_back({50.0f * c, 0, 50.0f * r});
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // Each crossing links only to its next neighbour in x and in z, so no street is entered
      // twice: 12 in all. For r = 1, c = 2 the first test fails and the second adds {5, 8}.
      if (c < 2) g.edges.push_back({r * 3 + c, r * 3 + c + 1});
      if (r < 2) g.edges.push_back({r * 3 + c, (r + 1) * 3 + c});
    }
  g.nodes.push_back({150, 0, 50});  // 9
  g.edges.push_back({5, 9});
  g.nodes.push_back({300, 0, 0});  // 10
  g.nodes.push_back({350, 0, 0});  // 11
  g.edges.push_back({10, 11});
  return g;
}

// Starts and goals lie 2 m to the right of the street's middle as seen in the direction of travel:
// x = 2 going north, x = -2 going south. A new case should keep to that side.
struct RouteCase {
  std::string name;
  Vector3 from, facing;
  Vector3 goal, goalWay;
  bool found;
  std::vector<Vector3> points;  // expected crossings before the goal; empty: not checked
  bool anyTurnBack = false;     // whether the route turns round anywhere
};

TEST(StreetRouteTest, RoutesOnASmallGraph) {
  const Vector3 north{0, 0, 1}, south{0, 0, -1}, east{1, 0, 0}, west{-1, 0, 0};
  const RouteCase cases[] = {
      {"straight on along the same street", {2, 0, 10}, north, {2, 0, 40}, north, true, {}},
      {"a right turn at the first crossing", {2, 0, 10}, north, {25, 0, 48}, east, true, {{0, 0, 50}}},
      {"a goal just behind goes round the block, not back",
       {2, 0, 10},
       north,
       {2, 0, 5},
       north,
       true,
       {{0, 0, 50}, {50, 0, 50}, {50, 0, 0}, {0, 0, 0}}},
      {"the same street the other way goes round a block", {2, 0, 10}, north, {-2, 0, 30}, south, true, {}},
      {"facing away from the goal: round the block, not back",
       {2, 0, 40},
       south,
       {25, 0, 48},
       east,
       true,
       {{0, 0, 0}, {50, 0, 0}, {50, 0, 50}, {50, 0, 100}, {0, 0, 100}, {0, 0, 50}}},
      {"a dead end is reached by turning round at its end", {52, 0, 60}, north, {140, 0, 52}, west, true, {}, true},
      {"a street that joins nothing has no route", {2, 0, 10}, north, {320, 0, 2}, east, false, {}},
  };
  const Graph g = SmallCity();
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Route> route = PlanRoute(g.nodes, g.edges, c.from, c.facing, {c.goal, c.goalWay});
    // Stops the test on a mismatch, so past the next line a route is certain to exist and can be
    // dereferenced.
    ASSERT_EQ(route.has_value(), c.found);
    if (!route) continue;
    ASSERT_FALSE(route->points.empty());
    EXPECT_EQ(route->points.back(), c.goal);
    ASSERT_EQ(route->turnBack.size(), route->points.size());
    if (!c.points.empty()) {
      // The last point is the goal itself, already checked, so it is cut off before the
      // comparison. The check for an empty list above keeps end() - 1 valid.
      const std::vector<Vector3> crossings(route->points.begin(), route->points.end() - 1);
      EXPECT_EQ(crossings, c.points);
    }
    // A turn at the start belongs to no point of the route and has its own flag, so both places
    // must be looked at.
    bool turnsBack = route->turnBackAtStart;
    for (bool t : route->turnBack) turnsBack = turnsBack || t;
    EXPECT_EQ(turnsBack, c.anyTurnBack);
  }
}

TEST(StreetRouteTest, ADeadEndRouteTurnsRoundAtTheSpursEnd) {
  const Graph g = SmallCity();
  const auto route = PlanRoute(g.nodes, g.edges, {52, 0, 60}, {0, 0, 1}, {{140, 0, 52}, {-1, 0, 0}});
  ASSERT_TRUE(route);
  ASSERT_GE(route->points.size(), 2u);
  // Needs the size check above: with fewer than two points the unsigned subtraction would wrap
  // round to a huge index.
  const std::size_t end = route->points.size() - 2;  // the crossing before the goal
  EXPECT_EQ(route->points[end], Vector3(150, 0, 50));
  EXPECT_TRUE(route->turnBack[end]);
}

TEST(StreetRouteTest, BadGraphsHaveNoRoute) {
  const Graph good = SmallCity();
  Graph missingNode = good;
  // The nodes run from 0 to 11, so 42 points at nothing. The trip asked for below is the right
  // turn that succeeds on the intact graph, and one bad edge is enough to refuse it.
  missingNode.edges.push_back({2, 42});
  Graph noEdges = good;
  noEdges.edges.clear();
  for (const Graph* g : {&missingNode, &noEdges}) {
    EXPECT_FALSE(PlanRoute(g->nodes, g->edges, {2, 0, 10}, {0, 0, 1}, {{25, 0, 48}, {1, 0, 0}}));
  }
}

// The metres driven, where a car that may not simply turn back goes round a block: the
// undirected distance is given beside each for comparison.
TEST(StreetRouteTest, DriveLengthsGoRoundWhereTurningBackIsDear) {
  // Lengths run along the middle of the streets, without the 2 m offset. The goal just behind
  // costs 40 m to the crossing, three sides of 50 m and 5 m more: 195. The way back costs 30 to
  // the first stop, 10 to the crossing, 200 round a block and 40 south: 280.
  const Vector3 north{0, 0, 1}, south{0, 0, -1}, east{1, 0, 0};
  struct Case {
    const char* name;
    Vector3 from, facing;
    std::vector<RouteGoal> stops;
    float metres;
    float undirected;
  } cases[] = {
      {"straight on", {2, 0, 10}, north, {{{2, 0, 40}, north}}, 30, 30},
      {"a goal just behind: round the block", {2, 0, 10}, north, {{{2, 0, 5}, north}}, 195, 5},
      {"facing away: round two blocks", {2, 0, 40}, south, {{{25, 0, 48}, east}}, 315, 35},
      {"back the way it came: round a block from the street's end",
       {2, 0, 10},
       north,
       {{{2, 0, 40}, north}, {{2, 0, 10}, south}},
       280,
       60},
      {"an unreachable stop", {2, 0, 10}, north, {{{2, 0, 40}, north}, {{320, 0, 2}, east}}, INFINITY, INFINITY},
  };
  const Graph g = SmallCity();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float metres = DriveLength(g.nodes, g.edges, c.from, c.facing, c.stops);
    // Infinity minus infinity is not a number, so the unreachable case is tested for being
    // infinite rather than near. One unreachable stop makes the whole drive infinite, though the
    // first stop is only 30 m away.
    if (std::isinf(c.metres)) {
      EXPECT_TRUE(std::isinf(metres));
      continue;
    }
    EXPECT_NEAR(metres, c.metres, 0.01f);
    EXPECT_GE(metres, c.undirected);
  }
}

}  // namespace
