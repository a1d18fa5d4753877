// What a contact or trigger notification tells a behaviour.
#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point{0, 0, 0};   // world space, metres
  Vector3 normal{0, 0, 0};  // unit, pointing from the other collider toward this one
  float separation = 0;     // metres, negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// A solid contact as seen from one side. The pointers are valid during the call.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, or null when it is static
  GameObject* gameObject = nullptr;  // the other body's object, else the other collider's
  Transform* transform = nullptr;    // that object's transform
  // Velocity of this side minus the other's at the first contact point, in metres per
  // second, taken before the step that made the contact (zero on exit).
  Vector3 relativeVelocity{0, 0, 0};
  Vector3 impulse{0, 0, 0};            // newton seconds the solver applied to this side
  std::vector<ContactPoint> contacts;  // empty on exit
};

}  // namespace engine
