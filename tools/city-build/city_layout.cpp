/*
 * Turns the grid's counts and widths into world positions. The street centre lines are the base:
 * blocks, lane loops, the ground and the graph's nodes are offsets from them, and houses are
 * placed from their block's centre. Nothing is stored but the grid, so calls may come in any
 * order.
 */
#include "tools/city-build/city_layout.h"

#include <cmath>

#include "game/city/street_geometry.h"

namespace city_build {

CityLayout::CityLayout(const Grid& grid) : grid_(grid) {}

// The grid is centred on the origin.
float CityLayout::StreetX(int i) const { return (static_cast<float>(i) - grid_.columns / 2.0f) * pitch(); }
// With 4 rows and a pitch of 60 the streets lie at -120, -60, 0, 60 and 120; `j` runs from 0 to
// `rows` inclusive.
float CityLayout::StreetZ(int j) const { return (static_cast<float>(j) - grid_.rows / 2.0f) * pitch(); }

Rect CityLayout::Block(int column, int row) const {
  const float half = grid_.road / 2;
  return {StreetX(column) + half, StreetZ(row) + half, StreetX(column + 1) - half, StreetZ(row + 1) - half};
}

HousePlace CityLayout::House(int column, int row, int index) const {
  const Rect kerb = Block(column, row);
  const float lotW = kerb.width() - 2 * grid_.pavement, lotD = kerb.depth() - 2 * grid_.pavement;
  const float yaws[] = {0, 90, 180, -90};
  const Facing lanes[] = {Facing::PlusX, Facing::MinusZ, Facing::MinusX, Facing::PlusZ};
  // Two indices share a side: 0 and 1 face +z, 2 and 3 +x, 4 and 5 -z, 6 and 7 -x. An index
  // outside 0 to 7 would read past the arrays.
  const int sideIndex = index / 2;
  const float yaw = yaws[sideIndex];
  const float along = index % 2 == 0 ? -8.0f : 8.0f;
  const bool frontAlongZ = yaw == 0 || yaw == 180;
  const float halfLot = (frontAlongZ ? lotD : lotW) / 2, halfKerb = (frontAlongZ ? kerb.depth() : kerb.width()) / 2;
  const float rad = glm::radians(yaw);
  const engine::Vector3 front{std::sin(rad), 0, std::cos(rad)};
  const engine::Vector3 side{std::cos(rad), 0, -std::sin(rad)};
  const engine::Vector3 centre = kerb.centre() + side * along;
  // The house's centre: its front face ends up the setback's 2.5 m inside the lot's edge.
  const float out = halfLot - kHouseSetback - kHouseDepth / 2;
  HousePlace h;
  h.at = centre + front * out;
  h.yaw = yaw;
  h.door = centre + front * (out + kHouseDepth / 2 + 1.2f);
  h.contact = centre + front * (halfKerb - 0.4f);
  h.zone = {centre + front * (halfKerb + streets::LaneOffset(grid_.road)), lanes[sideIndex]};
  return h;
}

// Expects c0 <= c1 and r0 <= r1. The closing leg is not listed, so the caller must make the path
// closed.
std::vector<engine::Vector3> CityLayout::LaneLoop(int c0, int r0, int c1, int r1) const {
  const float lane = streets::LaneOffset(grid_.road);
  const float x0 = StreetX(c0) + lane, x1 = StreetX(c1 + 1) - lane;
  const float z0 = StreetZ(r0) + lane, z1 = StreetZ(r1 + 1) - lane;
  return {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
}

Rect CityLayout::Ground() const {
  const float out = grid_.road / 2 + grid_.pavement + grid_.margin;
  return {StreetX(0) - out, StreetZ(0) - out, StreetX(grid_.columns) + out, StreetZ(grid_.rows) + out};
}

void CityLayout::FillGraph(StreetGraph& graph) const {
  graph.Nodes.clear();
  graph.Edges.clear();
  // The x index runs fastest, as NodeIndex assumes; swapping the loops would join the wrong
  // crossings.
  for (int j = 0; j < streetsAlongX(); ++j)
    for (int i = 0; i < streetsAlongZ(); ++i) graph.Nodes.push_back({StreetX(i), 0, StreetZ(j)});
  for (int j = 0; j < streetsAlongX(); ++j)
    for (int i = 0; i < streetsAlongZ(); ++i) {
      // Joining just the next crossing on each axis lists an edge once: 3 columns and 2 rows give
      // 12 nodes and 17 edges.
      if (i + 1 < streetsAlongZ()) graph.Edges.push_back({NodeIndex(i, j), NodeIndex(i + 1, j)});
      if (j + 1 < streetsAlongX()) graph.Edges.push_back({NodeIndex(i, j), NodeIndex(i, j + 1)});
    }
  graph.Road_Width = grid_.road;
  const Rect g = Ground();
  graph.City_Min = {g.x0, 0, g.z0};
  graph.City_Max = {g.x1, 0, g.z1};
}

}  // namespace city_build
