#include "game/city/street_graph.h"

#include "engine/core/active_registry.h"
#include "engine/core/reflection.h"

ENGINE_RECORD(StreetEdge) { type.Field("a", &StreetEdge::a).Field("b", &StreetEdge::b); }

ENGINE_REFLECT(StreetGraph) {
  type.Base<engine::Behaviour>();
  type.Field("Nodes", &StreetGraph::Nodes)
      .Field("Edges", &StreetGraph::Edges)
      .Field("Road_Width", &StreetGraph::Road_Width);
}

StreetGraph* StreetGraph::Get() { return engine::FindObjectOfType<StreetGraph>(); }
