// The city's streets as a graph: road-centre points at crossings, bends and dead ends,
// joined by straight two-way streets. The city builder writes it into the gameplay scene;
// the autopilot plans its routes on it and the level check tests start points against it.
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

  // The scene's graph, or null when it has none.
  static StreetGraph* Get();
};
