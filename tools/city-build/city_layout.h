// Where things are in the city's street grid: the street centre lines, the blocks
// between them, the ground, and the street graph that joins the crossings.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "game/city/street_graph.h"
#include "tools/city-build/description.h"

namespace city_build {

// Pavements and block lots stand this high above the road.
inline constexpr float kKerbHeight = 0.15f;

// An axis-aligned rectangle on the ground.
struct Rect {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  float width() const { return x1 - x0; }
  float depth() const { return z1 - z0; }
  engine::Vector3 centre(float y = 0) const { return {(x0 + x1) / 2, y, (z0 + z1) / 2}; }
  bool Contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

// One house of a houses block: where it stands, its front (toward its street), the door
// on the path in front of it (a character's house point), the contact point on the
// pavement at the kerb in front of the door, and the zone in the right-hand lane there.
struct HousePlace {
  engine::Vector3 at;  // on the ground, relative to nothing: world metres
  float yaw = 0;       // turns the house's +z (its front) toward the street
  engine::Vector3 door, contact;
  Pose zone;  // the lane beside the kerb, facing so that the house is on the right
};

class CityLayout {
 public:
  explicit CityLayout(const Grid& grid);

  const Grid& grid() const { return grid_; }
  float pitch() const { return grid_.block + grid_.road; }
  int streetsAlongZ() const { return grid_.columns + 1; }  // streets running along z, at StreetX(i)
  int streetsAlongX() const { return grid_.rows + 1; }     // streets running along x, at StreetZ(j)
  float StreetX(int i) const;
  float StreetZ(int j) const;
  // The block's kerb line (its pavement's outer edge).
  Rect Block(int column, int row) const;
  // House `index` (0 to kHousesPerBlock - 1) of a houses block: two on each side.
  static constexpr int kHousesPerBlock = 8;
  static constexpr float kHouseWidth = 8, kHouseHeight = 4.5f, kHouseDepth = 7, kHouseSetback = 2.5f;
  HousePlace House(int column, int row, int index) const;
  // The closed loop in the lanes round the blocks from [c0, r0] to [c1, r1]: the
  // right-hand lane next to the blocks, turning right at each corner, from the
  // south-west corner (x and z least) north first.
  std::vector<engine::Vector3> LaneLoop(int c0, int r0, int c1, int r1) const;
  // The whole ground, margins included.
  Rect Ground() const;
  // The crossing of street i (along z) and street j (along x) as a node index.
  int NodeIndex(int i, int j) const { return j * streetsAlongZ() + i; }

  // Nodes at every crossing, edges between neighbouring crossings, the road width and
  // the ground's corners.
  void FillGraph(StreetGraph& graph) const;

 private:
  Grid grid_;
};

}  // namespace city_build
