/*
 * Answers point queries on the street graph stored in the scene. The distance query hands the
 * nodes and edges to streets::NearestStreet without a direction, so streets running any way count,
 * while the bounds and nearest-node tests read the fields directly.
 */
#include "game/city/street_graph.h"

#include <limits>

#include "engine/core/active_registry.h"
#include "engine/core/reflection.h"
#include "game/city/street_geometry.h"

ENGINE_RECORD(StreetEdge) { type.Field("a", &StreetEdge::a).Field("b", &StreetEdge::b); }

ENGINE_REFLECT(StreetGraph) {
  type.Base<engine::Behaviour>();
  type.Field("Nodes", &StreetGraph::Nodes)
      .Field("Edges", &StreetGraph::Edges)
      .Field("Road_Width", &StreetGraph::Road_Width)
      .Field("City_Min", &StreetGraph::City_Min)
      .Field("City_Max", &StreetGraph::City_Max);
}

namespace {
engine::Vector2 Flat(const engine::Vector3& v) { return {v.x, v.z}; }
}  // namespace

StreetGraph* StreetGraph::Get() { return engine::FindObjectOfType<StreetGraph>(); }

bool StreetGraph::InsideCity(const engine::Vector3& p) const {
  // The bounds are inclusive; with both corners at their default of zero only x = z = 0 is inside.
  return p.x >= City_Min.x && p.x <= City_Max.x && p.z >= City_Min.z && p.z <= City_Max.z;
}

float StreetGraph::DistanceToStreet(const engine::Vector3& p, int* edge) const {
  const streets::StreetHit hit = streets::NearestStreet(Nodes, Edges, p);
  if (edge) *edge = hit.edge;
  // Without a usable street this is infinity, which makes OnStreet false.
  return hit.offset;
}

int StreetGraph::NearestNode(const engine::Vector3& p) const {
  int best = -1;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < Nodes.size(); ++i) {
    const float d = glm::length(Flat(Nodes[i]) - Flat(p));
    // Strictly less, so the lowest index wins a tie.
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}
