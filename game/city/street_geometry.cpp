#include "game/city/street_geometry.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace streets {

namespace {
engine::Vector2 Ground(const engine::Vector3& v) { return {v.x, v.z}; }

// How far along the segment from a to b (a unit ground vector `d`, `length` long) its
// point nearest to p lies.
float Along(const engine::Vector2& p, const engine::Vector2& a, const engine::Vector2& d, float length) {
  // On a segment 10 long, a projection of 13 becomes 10 and one of -2 becomes 0.
  return std::clamp(glm::dot(p - a, d), 0.0f, length);
}
}  // namespace

float SegmentDistance(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b) {
  const engine::Vector2 ga = Ground(a), ab = Ground(b) - ga;
  const float length = glm::length(ab);
  // Ends that coincide on the ground would make the division below 0 / 0.
  if (length <= 0) return glm::length(Ground(p) - ga);
  const engine::Vector2 d = ab / length;
  return glm::length(Ground(p) - (ga + d * Along(Ground(p), ga, d, length)));
}

bool ValidEdge(const StreetEdge& e, std::size_t nodes) {
  return e.a >= 0 && e.b >= 0 && static_cast<std::size_t>(e.a) < nodes && static_cast<std::size_t>(e.b) < nodes;
}

bool ValidEdges(const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges) {
  // True for an empty list, so having no streets needs its own check.
  return std::all_of(edges.begin(), edges.end(), [&](const StreetEdge& e) { return ValidEdge(e, nodes.size()); });
}

StreetHit NearestStreet(const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges,
                        const engine::Vector3& p, const engine::Vector3& direction, float maxAngle) {
  const engine::Vector2 want = Ground(direction);
  const bool anyWay = glm::length(want) <= 1e-6f;
  const engine::Vector2 wantUnit = anyWay ? engine::Vector2(0, 0) : glm::normalize(want);
  // The absolute cosine accepts both ways along a street: with maxAngle 30 the limit is about
  // 0.866, and a street at 170 degrees has about 0.985 and passes.
  const float minCos = std::cos(glm::radians(maxAngle));
  StreetHit best;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (!ValidEdge(edges[i], nodes.size())) continue;
    const engine::Vector2 a = Ground(nodes[edges[i].a]), b = Ground(nodes[edges[i].b]);
    const float length = glm::length(b - a);
    if (length < 1e-3f) continue;  // a street of no length runs no way
    const engine::Vector2 d = (b - a) / length;
    if (!anyWay && std::abs(glm::dot(d, wantUnit)) < minCos) continue;
    const float along = Along(Ground(p), a, d, length);
    const float distance = glm::length(Ground(p) - (a + d * along));
    // Strictly less, so the lower index wins a tie.
    if (distance < best.offset) best = {static_cast<int>(i), along, distance};
  }
  return best;
}

std::optional<LanePose> RevivePose(const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges,
                                   float roadWidth, const engine::Vector3& lostAt, const engine::Vector3& heading) {
  // A street running about the car's way wins within a road's width (in a crossing the
  // car goes on along the street it was driving); otherwise the nearest.
  StreetHit hit = NearestStreet(nodes, edges, lostAt, heading, 45);
  if (hit.edge < 0 || hit.offset > roadWidth) hit = NearestStreet(nodes, edges, lostAt);
  if (hit.edge < 0) return std::nullopt;
  const engine::Vector3 a = nodes[edges[hit.edge].a], b = nodes[edges[hit.edge].b];
  const engine::Vector2 ga = Ground(a), ab = Ground(b) - ga;
  const float length = glm::length(ab);
  const engine::Vector2 d = ab / length;
  // Out of the crossing and off its zebra, with a car's length to spare.
  const float margin = ZebraTo(roadWidth) + 3;
  const float along = length > 2 * margin ? std::clamp(hit.along, margin, length - margin) : length / 2;
  const engine::Vector2 h = Ground(heading);
  const engine::Vector2 way = glm::dot(h, d) >= 0 ? d : -d;
  const engine::Vector2 right{way.y, -way.x};
  const engine::Vector2 at = ga + d * along + right * LaneOffset(roadWidth);
  const float y = a.y + (b.y - a.y) * (along / length);
  return LanePose{{at.x, y, at.y}, {way.x, 0, way.y}};
}

// Default stream output keeps six significant digits: 1234.567 gives "1234.57".
std::string Shortest(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

std::string Where(const engine::Vector3& p) { return "[" + Shortest(p.x) + ", " + Shortest(p.z) + "]"; }

}  // namespace streets
