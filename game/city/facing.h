// The rotation that looks along a direction, for people and cars that turn to walk or
// drive somewhere. A zero direction (two points in the same place) keeps the facing
// they had instead of snapping them to face +z.
#pragma once
#include "engine/core/math.h"

inline engine::Quaternion FacingAlong(const engine::Vector3& direction, const engine::Quaternion& current) {
  if (glm::length(direction) < 1e-6f) return current;
  return engine::LookRotation(glm::normalize(direction));
}
