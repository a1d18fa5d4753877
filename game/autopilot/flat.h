// Directions on the ground: the autopilot plans and steers in x/z only.
#pragma once
#include <cmath>

#include "engine/core/math.h"

namespace autopilot {

inline engine::Vector3 Flat(engine::Vector3 v) {
  v.y = 0;
  return v;
}

// The unit ground direction of `v`, or `fallback` when `v` has no ground part.
inline engine::Vector3 FlatUnit(const engine::Vector3& v, const engine::Vector3& fallback = {0, 0, 0}) {
  const engine::Vector3 f = Flat(v);
  const float l = glm::length(f);
  return l > 1e-6f ? f / l : fallback;
}

// The unit ground direction of `v`, or +z when `v` has no ground part.
inline engine::Vector3 FlatUnitOrForward(const engine::Vector3& v) { return FlatUnit(v, {0, 0, 1}); }

// Distance between two points on the ground, heights ignored.
inline float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace autopilot
