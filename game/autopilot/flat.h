// Directions on the ground: the autopilot plans and steers in x/z only.
#pragma once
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

}  // namespace autopilot
