#include "tools/city-build/city_layout.h"

namespace city_build {

CityLayout::CityLayout(const Grid& grid) : grid_(grid) {}

// The grid is centred on the origin.
float CityLayout::StreetX(int i) const { return (static_cast<float>(i) - grid_.columns / 2.0f) * pitch(); }
float CityLayout::StreetZ(int j) const { return (static_cast<float>(j) - grid_.rows / 2.0f) * pitch(); }

Rect CityLayout::Block(int column, int row) const {
  const float half = grid_.road / 2;
  return {StreetX(column) + half, StreetZ(row) + half, StreetX(column + 1) - half, StreetZ(row + 1) - half};
}

Rect CityLayout::Ground() const {
  const float out = grid_.road / 2 + grid_.pavement + grid_.margin;
  return {StreetX(0) - out, StreetZ(0) - out, StreetX(grid_.columns) + out, StreetZ(grid_.rows) + out};
}

void CityLayout::FillGraph(StreetGraph& graph) const {
  graph.Nodes.clear();
  graph.Edges.clear();
  for (int j = 0; j < streetsAlongX(); ++j)
    for (int i = 0; i < streetsAlongZ(); ++i) graph.Nodes.push_back({StreetX(i), 0, StreetZ(j)});
  for (int j = 0; j < streetsAlongX(); ++j)
    for (int i = 0; i < streetsAlongZ(); ++i) {
      if (i + 1 < streetsAlongZ()) graph.Edges.push_back({NodeIndex(i, j), NodeIndex(i + 1, j)});
      if (j + 1 < streetsAlongX()) graph.Edges.push_back({NodeIndex(i, j), NodeIndex(i, j + 1)});
    }
  graph.Road_Width = grid_.road;
  const Rect g = Ground();
  graph.City_Min = {g.x0, 0, g.z0};
  graph.City_Max = {g.x1, 0, g.z1};
}

}  // namespace city_build
