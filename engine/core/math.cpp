/*
 * Builds rotations with glm, takes them apart again, and does the angle and interpolation
 * arithmetic around them. Callers pass and get degrees; kDeg converts to radians just before the
 * trigonometry and back after it. ToEuler reads matrix elements that follow from FromEuler's
 * multiplication order, so the two must change together.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * kDeg, glm::normalize(axis));
}

Quaternion FromEuler(const Vector3& d) {
  return AngleAxis(d.y, vec3::up) * AngleAxis(d.x, vec3::right) * AngleAxis(d.z, vec3::forward);
}

Vector3 ToEuler(const Quaternion& q) {
  // The matrix is Ry * Rx * Rz; glm stores it column-major, m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // This element is -sin x; rounding can push it slightly past 1, where asin gives NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: fold roll into yaw
    // With roll set to 0 the first column is (cos y, 0, -sin y), which gives yaw alone.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {NormalizeAngle(x / kDeg), NormalizeAngle(y / kDeg), NormalizeAngle(z / kDeg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  if (glm::length(forward) < 1e-6f) return IdentityRotation();
  const Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(vec3::forward, f);  // looking along up
  if (glm::length(r) < 1e-6f) r = vec3::right;
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float Heading(const Vector3& d) { return std::atan2(d.z, d.x) / kDeg; }

float NormalizeAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative remainder such as -1e-9 plus 360 rounds to 360 in float, outside the range.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

float DeltaAngle(float a, float b) {
  // From 350 to 10, -340 becomes 20; from 10 to 350, 340 becomes -20.
  float d = NormalizeAngle(b - a);
  return d > 180.0f ? d - 360.0f : d;
}

float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  const Vector3 d = target - current;
  const float len = glm::length(d);
  // The second test keeps a zero length from being divided by when maxDelta is negative.
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace engine
