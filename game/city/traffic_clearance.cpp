#include "game/city/traffic_clearance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/city/bad_car.h"

namespace traffic {
namespace {

// One rectangle round all of an object's solid boxes, in its own frame: a car's rounded
// corners count as square.
void AddBoxes(const engine::GameObject& go, std::vector<Footprint>& out) {
  engine::Vector3 lo{1e9f}, hi{-1e9f};
  for (const engine::BoxCollider* box : go.GetComponents<engine::BoxCollider>()) {
    if (box->isTrigger || !box->enabled()) continue;
    lo = glm::min(lo, box->center - box->size * 0.5f);
    hi = glm::max(hi, box->center + box->size * 0.5f);
  }
  if (lo.x > hi.x) return;
  const engine::Transform& t = go.transform();
  out.push_back({{t.TransformPoint({lo.x, 0, lo.z}), t.TransformPoint({hi.x, 0, lo.z}),
                  t.TransformPoint({hi.x, 0, hi.z}), t.TransformPoint({lo.x, 0, hi.z})}});
}

// The span of a footprint along and across the lane, from the car's path point.
struct Span {
  float alongMin, alongMax, acrossMin, acrossMax;
};

Span SpanOf(const Lane& lane, const Footprint& f) {
  const engine::Vector3 right{lane.forward.z, 0, -lane.forward.x};
  Span s{1e9f, -1e9f, 1e9f, -1e9f};
  for (const engine::Vector3& c : f.corners) {
    const engine::Vector3 d{c.x - lane.point.x, 0, c.z - lane.point.z};
    const float along = glm::dot(d, lane.forward), across = glm::dot(d, right);
    s.alongMin = std::min(s.alongMin, along);
    s.alongMax = std::max(s.alongMax, along);
    s.acrossMin = std::min(s.acrossMin, across);
    s.acrossMax = std::max(s.acrossMax, across);
  }
  return s;
}

// A side step just past a barred span's edge, so that it stays clear as the player's car
// settles a hair.
constexpr float kEdge = 0.05f;

bool Overlaps(float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; }

}  // namespace

std::vector<Footprint> PlayerFootprints() {
  std::vector<Footprint> out;
  if (const engine::GameObject* player = engine::GameObject::FindWithTag("Player")) AddBoxes(*player, out);
  for (const BadCar* bad : engine::FindObjectsOfType<BadCar>()) AddBoxes(bad->gameObject(), out);
  return out;
}

bool Blocks(const Lane& lane, float side, float step, const std::vector<Footprint>& in) {
  for (const Footprint& f : in) {
    const Span s = SpanOf(lane, f);
    // Only what stands level with its front half or ahead: a car beside or behind it
    // is not driven into by going on.
    if (s.alongMax > 0 && s.alongMin < kHalfLength + step + kMargin &&
        Overlaps(s.acrossMin, s.acrossMax, side - kHalfWidth - kMargin, side + kHalfWidth + kMargin))
      return true;
  }
  return false;
}

bool Touches(const Lane& lane, float side, const std::vector<Footprint>& in) {
  for (const Footprint& f : in) {
    const Span s = SpanOf(lane, f);
    if (Overlaps(s.alongMin, s.alongMax, -kHalfLength, kHalfLength) &&
        Overlaps(s.acrossMin, s.acrossMax, side - kHalfWidth, side + kHalfWidth))
      return true;
  }
  return false;
}

std::optional<float> SideStepToPass(const Lane& lane, float side, const std::vector<Footprint>& in) {
  // The across-spans of what stands in the stretch ahead, widened by the car and the margin:
  // a side step inside one of them would touch.
  std::vector<std::pair<float, float>> barred;
  for (const Footprint& f : in) {
    const Span s = SpanOf(lane, f);
    if (!Overlaps(s.alongMin, s.alongMax, -kHalfLength - kMargin, kHalfLength + kLookAhead)) continue;
    barred.push_back({s.acrossMin - kHalfWidth - kMargin, s.acrossMax + kHalfWidth + kMargin});
  }
  auto clear = [&](float x) {
    return std::none_of(barred.begin(), barred.end(), [x](const auto& b) { return x > b.first && x < b.second; });
  };
  // Candidates: the path itself and the edges of every barred span; the nearest clear one.
  std::vector<float> candidates{0};
  for (const auto& b : barred) candidates.insert(candidates.end(), {b.first - kEdge, b.second + kEdge});
  std::optional<float> best;
  for (float x : candidates) {
    if (std::abs(x) > kMaxSideStep || !clear(x)) continue;
    if (!best || std::abs(x - side) + std::abs(x) < std::abs(*best - side) + std::abs(*best)) best = x;
  }
  return best;
}

}  // namespace traffic
