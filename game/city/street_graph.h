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
  // The shortest way along the streets from node `from` to node `to`, both included;
  // empty when there is none or an index is out of range.
  std::vector<int> Route(int from, int to) const;
  // Length of a route of nodes, in metres.
  float RouteLength(const std::vector<int>& route) const;
  // The length of the shortest drive between two points on streets: along each one's
  // street to a node, then through the graph (straight along a shared street).
  // Infinity when either is off the streets or no route joins them.
  float DrivingDistance(const engine::Vector3& from, const engine::Vector3& to) const;
};
