/*
 * Lays out the route's marks from thin boxes: strips and turn arrows for the map, and one arrow on
 * the road at the next turn. Draw sets the whole picture on every call but reuses its objects,
 * which Take creates on demand, so a repeated call mostly moves what exists. Marks beyond the
 * present need are hidden and kept for a longer route; Hide does so with everything, while Clear
 * lets go of the references.
 */
#include "game/quest/route_marks.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_renderer.h"

namespace {
using engine::Vector3;

const engine::Color kRoutePaint{1, 0.55f, 0.1f, 1};  // the guidance arrow's orange
const engine::Color kMapArrowPaint{1, 1, 1, 1};
constexpr float kMapArrowLift = 27;  // over the line
constexpr float kMapArrowLength = 12, kMapArrowWidth = 2.2f;
constexpr float kGroundLift = 0.06f;  // over the road's markings and the zone's marks
constexpr float kGroundArrowLength = 7, kGroundArrowWidth = 0.9f;
constexpr float kThin = 0.02f;

// Yaw in degrees, 0 along +z and 90 along +x, which suits Arrow's models because they point along
// +z.
float YawOf(const Vector3& way) { return glm::degrees(std::atan2(way.x, way.z)); }

// An arrow along +z, centred on its object: a shaft and a head of two strokes.
engine::Model Arrow(float length, float width, const engine::Color& paint) {
  // The 0.45 cap keeps a shaft on a short, wide arrow: for the map arrow (12 by 2.2) the head is
  // min(8.8, 5.4) = 5.4 and the shaft 12 - 3.24 = 8.76.
  const float head = std::min(4 * width, length * 0.45f), shaft = length - head * 0.6f;
  engine::Model m;
  m.parts.push_back(
      {engine::PrimitiveType::Box, {0, 0, -length / 2 + shaft / 2}, {0, 0, 0}, {width, kThin, shaft}, paint});
  // The two strokes are yawed 40 degrees in opposite senses, so that their front ends meet near
  // the tip at +length / 2.
  for (float side : {-1.0f, 1.0f})
    m.parts.push_back({engine::PrimitiveType::Box,
                       {side * head * 0.4f, 0, length / 2 - head * 0.45f},
                       {0, -side * 40.0f, 0},
                       {width * 0.9f, kThin, head * 1.3f},
                       paint});
  return m;
}

}  // namespace

// Returns slot `i` of the pool, active. Parent, layer, name and look are set just once, when an
// empty slot is filled, so a pool must hold one kind of mark.
engine::GameObject& RouteMarks::Take(std::vector<engine::Ref<engine::GameObject>>& pool, std::size_t i,
                                     engine::Transform& parent, int layer, const char* name, bool arrow) {
  while (pool.size() <= i) pool.emplace_back();
  if (!pool[i]) {
    engine::GameObject& go = engine::GameObject::Create(name + std::to_string(i + 1));
    go.transform().SetParent(&parent, false);
    go.layer(layer);
    auto& look = go.AddComponent<engine::MeshRenderer>();
    look.material = {arrow ? kMapArrowPaint : kRoutePaint, false, false};
    if (arrow)
      look.model = Arrow(kMapArrowLength, kMapArrowWidth, kMapArrowPaint);
    else
      look.size = {kMapWidth, kThin, 1};
    pool[i] = engine::Ref<engine::GameObject>(&go);
  }
  pool[i]->SetActive(true);
  return *pool[i];
}

void RouteMarks::Draw(engine::Transform& parent, int mapLayer, const std::vector<Vector3>& line,
                      const std::vector<RouteTurn>& turns, const RouteTurn* next) {
  std::size_t pieces = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    Vector3 a = line[i], b = line[i + 1];
    a.y = b.y = 0;
    const float length = glm::length(b - a);
    // A stretch this short has no dependable direction for YawOf; skipping it before Take leaves
    // no gap in the pool's numbering.
    if (length < 0.05f) continue;
    engine::GameObject& piece = Take(pieces_, pieces++, parent, mapLayer, "Route_Line_", false);
    // Each piece runs a line width past its ends, so that the corners close.
    piece.transform().position((a + b) * 0.5f + Vector3(0, kMapLift, 0));
    piece.transform().eulerAngles({0, YawOf(b - a), 0});
    // The box is 1 long, so the z scale is its length in metres: a 10 m stretch gives 13, which is
    // 1.5 over at either end.
    piece.transform().localScale({1, 1, length + kMapWidth});
  }
  // Pieces left from an earlier, longer line would otherwise stay on the map.
  for (std::size_t i = pieces; i < pieces_.size(); ++i)
    if (pieces_[i]) pieces_[i]->SetActive(false);
  shownPieces_ = static_cast<int>(pieces);

  std::size_t arrows = 0;
  for (const RouteTurn& t : turns) {
    engine::GameObject& arrow = Take(arrows_, arrows++, parent, mapLayer, "Route_Map_Arrow_", true);
    const Vector3 way = t.out;
    // Shifted 3.6 m along the way out, so the 12 m arrow runs from 2.4 m before the turn to 9.6 m
    // past it.
    arrow.transform().position(Vector3(t.at.x, kMapArrowLift, t.at.z) + way * (kMapArrowLength * 0.3f));
    arrow.transform().eulerAngles({0, YawOf(way), 0});
  }
  for (std::size_t i = arrows; i < arrows_.size(); ++i)
    if (arrows_[i]) arrows_[i]->SetActive(false);
  shownArrows_ = static_cast<int>(arrows);

  if (!next) {
    if (ground_) ground_->SetActive(false);
    return;
  }
  if (!ground_) {
    // No layer is set here, unlike for the map marks, since this arrow belongs to the road view.
    engine::GameObject& go = engine::GameObject::Create("Route_Turn_Arrow");
    go.transform().SetParent(&parent, false);
    auto& look = go.AddComponent<engine::MeshRenderer>();
    look.model = Arrow(kGroundArrowLength, kGroundArrowWidth, kRoutePaint);
    look.material = {kRoutePaint, false, false};
    ground_ = engine::Ref<engine::GameObject>(&go);
  }
  ground_->SetActive(true);
  const Vector3 way = next->out;
  ground_->transform().position(Vector3(next->at.x, kGroundLift, next->at.z));
  ground_->transform().eulerAngles({0, YawOf(way), 0});
}

void RouteMarks::Hide() {
  for (auto& p : pieces_)
    if (p) p->SetActive(false);
  for (auto& a : arrows_)
    if (a) a->SetActive(false);
  if (ground_) ground_->SetActive(false);
  shownPieces_ = shownArrows_ = 0;
}

void RouteMarks::Clear() {
  pieces_.clear();
  arrows_.clear();
  ground_ = {};
  shownPieces_ = shownArrows_ = 0;
}
