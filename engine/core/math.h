// Vectors, rotations and colours in the game's convention: y up, x right, z forward;
// Euler angles in degrees applied z, then x, then y.
#pragma once
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

namespace vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 forward{0, 0, 1};
}  // namespace vec3

inline Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

// Rotation from Euler angles in degrees (z first, then x, then y).
Quaternion FromEuler(const Vector3& degrees);
// Euler angles in degrees, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
// A rotation that looks along `forward` with `up` as the world up; roll is dropped.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Heading of a direction in degrees: atan2(z, x).
float Heading(const Vector3& direction);
// Angle in [0, 360).
float NormalizeAngle(float degrees);
// Shortest signed difference b - a in (-180, 180].
float DeltaAngle(float a, float b);
float Distance(const Vector3& a, const Vector3& b);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
float Clamp01(float v);
float Lerp(float a, float b, float t);
// Every component is a finite number (no NaN, no infinity).
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine
