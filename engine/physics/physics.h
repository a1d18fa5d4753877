// The physics world seen from game code: ray casts and gravity. The world steps once per
// engine fixed step (0.02 s), after FixedUpdate; contact and trigger notifications are
// delivered after each step.
#pragma once
#include <limits>

#include "engine/core/layers.h"
#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, or null for a static collider
  Transform* transform = nullptr;  // the collider's transform
  Vector3 point{0, 0, 0};          // world space, metres
  Vector3 normal{0, 0, 0};         // surface normal at the point
  float distance = 0;              // metres from the ray's origin
};

class Physics {
 public:
  static constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};  // all but "Ignore Raycast"
  static constexpr float kMaxRayDistance = 100000;               // metres; longer rays are cut here

  // The nearest solid collider on a layer of `mask` along the ray, within `maxDistance`
  // metres. Triggers are never hit. A zero or non-finite direction finds nothing.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      LayerMask mask = kDefaultRaycastLayers);
  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      LayerMask mask = kDefaultRaycastLayers);

  static Vector3 gravity();  // metres per second squared, (0, -9.81, 0)
  static void gravity(const Vector3& g);
};

}  // namespace engine
