// The city's streets as a graph: road-centre points at crossings, bends and dead ends,
// joined by straight two-way streets. The city builder writes it into the gameplay scene;
// the autopilot plans its routes on it and the level check tests start points against it.
// The measurements themselves are in street_geometry.h and street_route.h.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

struct StreetEdge {
  int a = 0;  // indices into StreetGraph::Nodes
  int b = 0;
};

class StreetGraph : public engine::Behaviour {
 public:
  std::vector<engine::Vector3> Nodes;
  std::vector<StreetEdge> Edges;
  float Road_Width = 8;  // kerb to kerb; traffic keeps to the right half
  // The city's ground, corner to corner in x and z (y unused): nothing of a level lies
  // outside it.
  engine::Vector3 City_Min{0, 0, 0};
  engine::Vector3 City_Max{0, 0, 0};

  // The scene's graph, or null when it has none.
  static StreetGraph* Get();

  bool InsideCity(const engine::Vector3& p) const;
  // Distance in x and z from `p` to the nearest street's centre line; infinity without
  // streets. `edge` receives that street's index (-1 without streets).
  float DistanceToStreet(const engine::Vector3& p, int* edge = nullptr) const;
  // Within half the road width of a street's centre line.
  bool OnStreet(const engine::Vector3& p) const { return DistanceToStreet(p) <= Road_Width / 2; }
  // The node nearest to `p` in x and z; -1 without nodes.
  int NearestNode(const engine::Vector3& p) const;
};
