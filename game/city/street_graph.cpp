#include "game/city/street_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/core/active_registry.h"
#include "engine/core/reflection.h"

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
constexpr float kInfinity = std::numeric_limits<float>::infinity();

engine::Vector2 Flat(const engine::Vector3& v) { return {v.x, v.z}; }

// Distance from p to the segment ab in x and z.
float SegmentDistance(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b) {
  const engine::Vector2 ab = Flat(b) - Flat(a);
  const float length2 = glm::dot(ab, ab);
  float t = length2 > 0 ? glm::dot(Flat(p) - Flat(a), ab) / length2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return glm::length(Flat(p) - (Flat(a) + ab * t));
}

bool ValidEdge(const StreetEdge& e, std::size_t nodes) {
  return e.a >= 0 && e.b >= 0 && static_cast<std::size_t>(e.a) < nodes && static_cast<std::size_t>(e.b) < nodes;
}
}  // namespace

StreetGraph* StreetGraph::Get() { return engine::FindObjectOfType<StreetGraph>(); }

bool StreetGraph::InsideCity(const engine::Vector3& p) const {
  return p.x >= City_Min.x && p.x <= City_Max.x && p.z >= City_Min.z && p.z <= City_Max.z;
}

float StreetGraph::DistanceToStreet(const engine::Vector3& p, int* edge) const {
  float best = kInfinity;
  if (edge) *edge = -1;
  for (std::size_t i = 0; i < Edges.size(); ++i) {
    if (!ValidEdge(Edges[i], Nodes.size())) continue;
    const float d = SegmentDistance(p, Nodes[Edges[i].a], Nodes[Edges[i].b]);
    if (d < best) {
      best = d;
      if (edge) *edge = static_cast<int>(i);
    }
  }
  return best;
}

int StreetGraph::NearestNode(const engine::Vector3& p) const {
  int best = -1;
  float bestDistance = kInfinity;
  for (std::size_t i = 0; i < Nodes.size(); ++i) {
    const float d = glm::length(Flat(Nodes[i]) - Flat(p));
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

std::vector<int> StreetGraph::Route(int from, int to) const {
  const int n = static_cast<int>(Nodes.size());
  if (from < 0 || to < 0 || from >= n || to >= n) return {};
  std::vector<float> cost(Nodes.size(), kInfinity);
  std::vector<int> previous(Nodes.size(), -1);
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  cost[from] = 0;
  open.push({0, from});
  while (!open.empty()) {
    const auto [c, node] = open.top();
    open.pop();
    if (c > cost[node]) continue;
    if (node == to) break;
    for (const StreetEdge& e : Edges) {
      if (!ValidEdge(e, Nodes.size()) || (e.a != node && e.b != node)) continue;
      const int next = e.a == node ? e.b : e.a;
      const float through = c + glm::length(Flat(Nodes[next]) - Flat(Nodes[node]));
      if (through < cost[next]) {
        cost[next] = through;
        previous[next] = node;
        open.push({through, next});
      }
    }
  }
  if (cost[to] == kInfinity) return {};
  std::vector<int> route;
  for (int at = to; at != -1; at = previous[at]) route.push_back(at);
  std::reverse(route.begin(), route.end());
  return route;
}

float StreetGraph::RouteLength(const std::vector<int>& route) const {
  float length = 0;
  for (std::size_t i = 1; i < route.size(); ++i)
    length += glm::length(Flat(Nodes[route[i]]) - Flat(Nodes[route[i - 1]]));
  return length;
}

float StreetGraph::DrivingDistance(const engine::Vector3& from, const engine::Vector3& to) const {
  int edgeFrom = -1, edgeTo = -1;
  if (DistanceToStreet(from, &edgeFrom) > Road_Width / 2 || DistanceToStreet(to, &edgeTo) > Road_Width / 2)
    return kInfinity;
  if (edgeFrom == edgeTo) return glm::length(Flat(to) - Flat(from));
  float best = kInfinity;
  for (int a : {Edges[edgeFrom].a, Edges[edgeFrom].b})
    for (int b : {Edges[edgeTo].a, Edges[edgeTo].b}) {
      const std::vector<int> route = Route(a, b);
      if (route.empty()) continue;
      best = std::min(best, glm::length(Flat(Nodes[a]) - Flat(from)) + RouteLength(route) +
                                glm::length(Flat(to) - Flat(Nodes[b])));
    }
  return best;
}
