// Checking a description: its places against the city. It only reads: the places it
// checks were resolved before.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/tween/path.h"
#include "game/city/level_rules.h"
#include "game/city/street_geometry.h"
#include "tools/city-build/city_layout.h"
#include "tools/city-build/description_steps.h"

namespace city_build {

namespace {

using streets::Shortest;
using streets::Where;

// On a street, and facing along it (anything goes on a crossing).
void CheckOnStreet(const std::string& path, const Pose& pose, const StreetGraph& graph) {
  // Receives the index of the nearest street's edge, which the direction test at the end needs.
  int edge = -1;
  const float off = graph.DistanceToStreet(pose.at, &edge);
  // OnStreet makes the decision; the measured distance only serves the message.
  if (!graph.OnStreet(pose.at))
    throw DescriptionError(path + ": " + Where(pose.at) + " is not on a street (" + Shortest(off) +
                           " m from the nearest centre line, the road is " + Shortest(graph.Road_Width) + " m wide)");
  const int node = graph.NearestNode(pose.at);
  const engine::Vector3 n = graph.Nodes[node];
  // Two streets share the square of one road width around a node, so either direction is accepted
  // there. On an 8 m road, a pose 3 m and 4 m off the node along the two axes returns here; at 3 m
  // and 5 m it goes on to the direction test.
  if (std::abs(n.x - pose.at.x) <= graph.Road_Width / 2 && std::abs(n.z - pose.at.z) <= graph.Road_Width / 2) return;
  const engine::Vector3 a = graph.Nodes[graph.Edges[edge].a], b = graph.Nodes[graph.Edges[edge].b];
  // Streets run along x or z, so the longer extent of the edge tells which.
  const bool streetAlongX = std::abs(b.x - a.x) > std::abs(b.z - a.z);
  const bool facingAlongX = pose.facing == Facing::PlusX || pose.facing == Facing::MinusX;
  if (streetAlongX != facingAlongX)
    throw DescriptionError(path + ": facing " + FacingName(pose.facing) + " at " + Where(pose.at) +
                           " points across a street that runs along " + (streetAlongX ? "x" : "z"));
}

// How far right of its street's centre line a pose stands, looking its way.
float RightOfCentre(const CityLayout& layout, const Pose& pose) {
  // The result is negative for a pose left of the centre line. Example: facing -x, 2 m toward +z
  // from the centre line, gives -2 * -1 = 2, so the pose stands on the right.
  const engine::Vector3 ahead = FacingVector(pose.facing);
  const bool alongX = ahead.x != 0;
  // Larger than any real offset, so the first street compared replaces it.
  float best = 1e9f;
  for (int i = 0; i < (alongX ? layout.streetsAlongX() : layout.streetsAlongZ()); ++i) {
    // A pose facing along x is measured in z against the streets that run along x, and the other
    // way round. The sign is kept because it decides between left and right.
    const float off = alongX ? pose.at.z - layout.StreetZ(i) : pose.at.x - layout.StreetX(i);
    if (std::abs(off) < std::abs(best)) best = off;
  }
  // Right of +z is +x, right of +x is -z.
  return alongX ? -best * ahead.x : best * ahead.z;
}

// On a block's pavement rim or on a zebra crossing.
bool Walkable(const Description& d, const CityLayout& layout, const engine::Vector3& p) {
  // Five centimetres of tolerance, so that points exactly on a kerb or on a zebra's edge are not
  // lost to rounding.
  const float e = 0.05f;
  for (int r = 0; r < d.grid.rows; ++r)
    for (int c = 0; c < d.grid.columns; ++c) {
      // A block's walkable part is its kerb rectangle less the lot inside it.
      const Rect kerb = layout.Block(c, r);
      const Rect lot{kerb.x0 + d.grid.pavement, kerb.z0 + d.grid.pavement, kerb.x1 - d.grid.pavement,
                     kerb.z1 - d.grid.pavement};
      // Both tests lean toward accepting: the kerb grows by the tolerance and the lot shrinks by
      // it. For a kerb at x 0 and a pavement of 2.5 m, the west rim is accepted from -0.05 to
      // about 2.55.
      if (Rect{kerb.x0 - e, kerb.z0 - e, kerb.x1 + e, kerb.z1 + e}.Contains(p.x, p.z) &&
          !Rect{lot.x0 + e, lot.z0 + e, lot.x1 - e, lot.z1 - e}.Contains(p.x, p.z))
        return true;
    }
  const float half = d.grid.road / 2;
  // The zebra's near and far edges, measured along an arm from the centre of the crossing.
  const float from = streets::ZebraFrom(d.grid.road) - e, to = streets::ZebraTo(d.grid.road) + e;
  for (int i = 0; i < layout.streetsAlongZ(); ++i)
    for (int j = 0; j < layout.streetsAlongX(); ++j) {
      // Signed offsets from the crossing: the sign picks the arm the point lies on, the size is
      // compared with the zebra.
      const float sx = p.x - layout.StreetX(i), sz = p.z - layout.StreetZ(j);
      const float dx = std::abs(sx), dz = std::abs(sz);
      // Only on the arms that lead to a neighbouring crossing.
      const int ni = i + (sx < 0 ? -1 : 1), nj = j + (sz < 0 ? -1 : 1);
      // At the rim of the grid an arm has no neighbour. For i = 0 and a point to the west, ni is
      // -1, so armX is false and no zebra is accepted there.
      const bool armZ = nj >= 0 && nj < layout.streetsAlongX(), armX = ni >= 0 && ni < layout.streetsAlongZ();
      // On an arm along z, x runs across the road and must stay within half its width, while z
      // must fall between the zebra's edges. The second half swaps the axes.
      if ((armZ && dx <= half + e && dz >= from && dz <= to) || (armX && dz <= half + e && dx >= from && dx <= to))
        return true;
    }
  return false;
}

// Checks the cars of each loop first and then the pedestrians' routes. Cars are compared with
// others on their own loop only, not across loops.
void CheckTraffic(const Description& d, const CityLayout& layout) {
  for (std::size_t i = 0; i < d.traffic.size(); ++i) {
    const TrafficLoopSpec& loop = d.traffic[i];
    const std::string path = "traffic[" + std::to_string(i) + "]";
    // Closed, so its length includes the leg back to the south-west corner, from which `at` is
    // measured.
    const engine::Path lane(layout.LaneLoop(loop.c0, loop.r0, loop.c1, loop.r1), true);
    for (std::size_t k = 0; k < loop.cars.size(); ++k) {
      const TrafficCarSpec& car = loop.cars[k];
      const std::string cpath = path + ".cars[" + std::to_string(k) + "]";
      // A position equal to the length is refused too, since on a closed loop it is the same point
      // as 0.
      if (car.at >= lane.length())
        throw DescriptionError(cpath + ".at: " + Shortest(car.at) + " m is beyond the loop's " +
                               Shortest(lane.length()) + " m");
      // Looking only at earlier cars compares each pair once.
      for (std::size_t m = 0; m < k; ++m) {
        const float gap = std::abs(car.at - loop.cars[m].at);
        // Takes the shorter way round the loop. With a length of 200, cars at 2 and 197 are 195
        // apart one way but 5 the other, and are refused.
        if (std::min(gap, lane.length() - gap) < 10)
          throw DescriptionError(cpath + ".at: starts within 10 m of cars[" + std::to_string(m) + "] on the same loop");
      }
      // The player's car must not start in a traffic car.
      const engine::Vector3 p = lane.PointAt(car.at);
      // The same traffic serves every level, so each level's start and safe point is tested. The
      // distance is a straight line, so a car on a neighbouring street can be too close as well.
      for (std::size_t l = 0; l < d.levels.size(); ++l)
        for (auto [pose, label] : {std::pair{&d.levels[l].start, ".start"}, std::pair{&d.levels[l].safe, ".safe"}})
          if (glm::distance(p, pose->at) < 15)
            throw DescriptionError(cpath + ".at: starts at " + Where(p) + ", within 15 m of levels[" +
                                   std::to_string(l) + "]" + label + " " + Where(pose->at));
    }
  }
  for (std::size_t i = 0; i < d.pedestrians.size(); ++i) {
    const RouteSpec& route = d.pedestrians[i];
    const std::string path = "pedestrians[" + std::to_string(i) + "].points";
    for (std::size_t k = 0; k < route.points.size(); ++k) {
      const engine::Vector3 p = route.points[k];
      if (!Walkable(d, layout, p))
        throw DescriptionError(path + "[" + std::to_string(k) + "]: " + Where(p) +
                               " is neither on a pavement nor on a zebra crossing");
      // The first point is only a place; a leg needs the point before it.
      if (k == 0) continue;
      const engine::Vector3 a = route.points[k - 1];
      // A leg may move along one axis only; a centimetre of drift on the other is tolerated.
      if (std::abs(a.x - p.x) > 0.01f && std::abs(a.z - p.z) > 0.01f)
        throw DescriptionError(path + "[" + std::to_string(k) + "]: the leg from " + Where(a) +
                               " runs neither along x nor along z");
      const float length = glm::distance(a, p);
      // Samples the leg every half metre between its ends, which are tested as points themselves:
      // a 2 m leg is tested at 0.5, 1 and 1.5. A leg of no length skips the loop, so nothing is
      // divided by zero.
      for (float t = 0.5f; t < length; t += 0.5f)
        if (!Walkable(d, layout, a + (p - a) * (t / length)))
          throw DescriptionError(path + "[" + std::to_string(k) + "]: the leg from " + Where(a) +
                                 " leaves the pavement at " + Where(a + (p - a) * (t / length)) +
                                 " (cross the road on a zebra)");
    }
  }
}

// A broken car left on the pavement: the whole car on it, clear of the walkers' routes,
// the obstacles and the houses' contact points.
void CheckParkingPlace(const Description& d, const CityLayout& layout, const StreetGraph& graph,
                       const std::string& zpath, const engine::Vector3& at) {
  const std::string where = zpath + " broken car: " + Where(at);
  const float fromCentre = graph.DistanceToStreet(at);
  // The car must stand near the middle of the pavement. With a road of 8 and a pavement of 2.5
  // that is 5.25 m from the centre line, so 4.75 to 5.75 passes.
  if (std::abs(fromCentre - (d.grid.road / 2 + d.grid.pavement / 2)) > 0.5f)
    throw DescriptionError(where + " is not on the pavement beside the zone");
  constexpr float kClear = 3;  // half a car's length and a walker's room
  for (std::size_t i = 0; i < d.pedestrians.size(); ++i) {
    const auto& points = d.pedestrians[i].points;
    // The last point is paired with itself, so a route of one point is still tested and no leg is
    // assumed from the end back to the start.
    for (std::size_t k = 0; k < points.size(); ++k)
      if (streets::SegmentDistance(at, points[k], points[k + 1 < points.size() ? k + 1 : k]) < kClear)
        throw DescriptionError(where + " is on the route of pedestrians[" + std::to_string(i) + "]");
  }
  // Height is set to 0 so that only the distance on the ground counts. The limit is 3 + 1.5 = 4.5
  // m to the obstacle's centre, which leaves room for its size.
  for (std::size_t i = 0; i < d.obstacles.size(); ++i)
    if (glm::distance(engine::Vector3(at.x, 0, at.z), d.obstacles[i].at) < kClear + 1.5f)
      throw DescriptionError(where + " is on obstacles[" + std::to_string(i) + "]");
  for (int c = 0; c < d.grid.columns; ++c)
    for (int r = 0; r < d.grid.rows; ++r) {
      // House places have a meaning only on blocks of this kind; on others the layout would give
      // contact points of houses that are not there.
      if (d.KindOf(c, r) != BlockKind::Houses) continue;
      for (int k = 0; k < CityLayout::kHousesPerBlock; ++k) {
        const engine::Vector3 contact = layout.House(c, r, k).contact;
        // Measured in x and z alone, so a difference in height between the two points has no
        // effect.
        if (std::hypot(contact.x - at.x, contact.z - at.z) < kClear)
          throw DescriptionError(where + " is in front of house [" + std::to_string(c) + ", " + std::to_string(r) +
                                 ", " + std::to_string(k) + "]'s door");
      }
    }
}

}  // namespace

// Stops at the first fault by throwing, so a description with several faults reports one at a
// time. The graph is filled from the grid just as BuildScene does it, so places are judged against
// the streets that get built.
void CheckDescription(const Description& d) {
  const CityLayout layout(d.grid);
  StreetGraph graph;
  layout.FillGraph(graph);
  auto inside = [&](const std::string& path, const engine::Vector3& p) {
    if (!graph.InsideCity(p))
      throw DescriptionError(path + ": " + Where(p) + " is outside the city (x and z from " + Where(graph.City_Min) +
                             " to " + Where(graph.City_Max) + ")");
  };

  // An obstacle must keep 1.5 m clear of the road's edge. On an 8 m road its centre has to be at
  // least 5.5 m from the nearest centre line.
  for (std::size_t i = 0; i < d.obstacles.size(); ++i) {
    const std::string path = "obstacles[" + std::to_string(i) + "]";
    inside(path + ".at", d.obstacles[i].at);
    // Obstacles stand beside the road, never in a lane.
    if (graph.DistanceToStreet(d.obstacles[i].at) < graph.Road_Width / 2 + 1.5f)
      throw DescriptionError(path + ".at: " + Where(d.obstacles[i].at) + " is on a street; obstacles stand beside it");
  }
  // Testing both ends of a row is enough: the city's bounds are a rectangle, so the points between
  // them lie inside too.
  for (std::size_t i = 0; i < d.pickups.size(); ++i) {
    const std::string path = "pickups[" + std::to_string(i) + "]";
    inside(path, d.pickups[i].from);
    inside(path, d.pickups[i].to);
  }
  inside("revive.at", d.revive.at);
  // A revived car is put on the road, so this pose is held to the same rule as a level's start.
  CheckOnStreet("revive", d.revive, graph);

  for (std::size_t i = 0; i < d.levels.size(); ++i) {
    const LevelSpec& level = d.levels[i];
    const std::string path = "levels[" + std::to_string(i) + "]";
    // The number in the name must follow the list: levels[0] holds 1, levels[1] holds 2. Inserting
    // or moving a level means renaming those after it.
    const int number = level_rules::LevelNumberIn(level.name);
    if (number != static_cast<int>(i) + 1)
      throw DescriptionError(path + ".name: '" + level.name + "' must hold its level number " + std::to_string(i + 1));
    inside(path + ".start.at", level.start.at);
    CheckOnStreet(path + ".start", level.start, graph);
    inside(path + ".safe.at", level.safe.at);
    CheckOnStreet(path + ".safe", level.safe, graph);
    // The counts start again for each level, so an errand cannot begin in one level and end in the
    // next.
    int cakes = 0, passengers = 0, brokenCars = 0;  // picked up and not yet delivered
    for (std::size_t k = 0; k < level.zones.size(); ++k) {
      const ZoneSpec& z = level.zones[k];
      const std::string zpath = path + ".zones[" + std::to_string(k) + "]";
      if (AtHouse(z.mode)) {
        const HouseRef& h = z.house;
        // The grid's bounds are tested before the block's kind is asked for, so that a block
        // beyond the grid gets its own message.
        if (h.column >= d.grid.columns || h.row >= d.grid.rows)
          throw DescriptionError(zpath + ".house: block [" + std::to_string(h.column) + ", " + std::to_string(h.row) +
                                 "] is outside the grid");
        if (d.KindOf(h.column, h.row) != BlockKind::Houses)
          throw DescriptionError(zpath + ".house: block [" + std::to_string(h.column) + ", " + std::to_string(h.row) +
                                 "] is " + BlockKindName(d.KindOf(h.column, h.row)) + ", not houses");
      }
      inside(zpath + ".at", z.pose.at);
      CheckOnStreet(zpath, z.pose, graph);
      if (Towing(z.mode)) {
        // With a lane offset of 2 m, poses from 1 to 3 m right of the centre line pass. The same
        // spot facing the other way gives a negative value and is refused.
        const float lateral = RightOfCentre(layout, z.pose);
        const float lane = streets::LaneOffset(d.grid.road);
        if (std::abs(lateral - lane) > 1)
          throw DescriptionError(zpath + ": a towing zone stands in the right-hand lane, " + Shortest(lane) +
                                 " m right of the centre line; " + Where(z.pose.at) + " is " + Shortest(lateral) +
                                 " m right of it");
        inside(zpath + " broken car", BrokenCarFront(z));
        // A car to be fetched stands on the road and must face along it, while one that is
        // delivered is left on the pavement, where the street test would refuse it.
        if (z.mode == QUESTMODE::getcar)
          CheckOnStreet(zpath + " broken car", z.brokenCar, graph);
        else
          CheckParkingPlace(d, layout, graph, zpath, z.brokenCar.at);
      }
      // Takes the counter by reference and lowers it, so each pick-up covers one delivery. Zones
      // are visited in order: two pick-ups and one delivery pass and leave one pending, but a
      // delivery ahead of its pick-up throws.
      auto deliver = [&](int& pending, const char* what) {
        if (pending == 0)
          throw DescriptionError(zpath + ".kind: " + QuestModeName(z.mode) + " with no " + what +
                                 " picked up before it");
        --pending;
      };
      switch (z.mode) {
        case QUESTMODE::getcake: ++cakes; break;
        case QUESTMODE::getperson: ++passengers; break;
        case QUESTMODE::getcar: ++brokenCars; break;
        case QUESTMODE::servecake: deliver(cakes, "cake"); break;
        case QUESTMODE::serveperson: deliver(passengers, "passenger"); break;
        case QUESTMODE::servecar: deliver(brokenCars, "broken car"); break;
        default: break;
      }
      const bool alongX = z.pose.facing == Facing::PlusX || z.pose.facing == Facing::MinusX;
      // `along` follows the facing, so the half sizes swap with it: a zone 12 by 8 facing +x has
      // hx 6 and hz 4, and facing +z it has 4 and 6.
      const float hx = (alongX ? z.along : z.across) / 2, hz = (alongX ? z.across : z.along) / 2;
      // Two opposite corners are enough, as the rectangle and the city's bounds both lie along the
      // axes.
      for (const engine::Vector3 corner :
           {z.pose.at + engine::Vector3(-hx, 0, -hz), z.pose.at + engine::Vector3(hx, 0, hz)})
        inside(zpath + " rectangle", corner);
    }
    // Must come before the time check: an infinite drive would otherwise be reported as a time
    // limit that is too short.
    if (!std::isfinite(level.drive))
      throw DescriptionError(path +
                             ".zones: no drive along the streets reaches every zone in turn, each the way it faces");
    // The least time depends on the length of the drive and on the number of zones, so adding a
    // zone can make an existing limit too short.
    const float needed = level_rules::LeastTime(level.drive, static_cast<int>(level.zones.size()));
    if (level.time < needed)
      throw DescriptionError(path + ".time: " + Shortest(level.time) + " s is too short: the shortest drive is " +
                             Shortest(std::round(level.drive)) + " m, which takes at least " +
                             Shortest(std::ceil(needed)) + " s at " + Shortest(level_rules::kSlowestCarSpeed) + " m/s");
    // Three stars within reach of the slowest car on the shortest drive.
    if (!(level.starsTwo > 0 && level.starsTwo < level.starsThree))
      throw DescriptionError(path + ".stars: two stars need more than 0 s left and fewer than three (got " +
                             Shortest(level.starsTwo) + " and " + Shortest(level.starsThree) + ")");
    // With a limit of 90 s and a least time of 60, at most 30 s can be left. The two-star mark is
    // already known to be lower, so it needs no test here. The message rounds down, so the number
    // it gives is one that passes.
    if (level.starsThree > level.time - needed)
      throw DescriptionError(path + ".stars.three: " + Shortest(level.starsThree) +
                             " s left cannot be reached: the shortest drive leaves at most " +
                             Shortest(std::floor(level.time - needed)) + " s");
  }
  // Runs last, when the levels' start and safe points that the traffic is compared with are known
  // to lie on streets inside the city.
  CheckTraffic(d, layout);
}

}  // namespace city_build
