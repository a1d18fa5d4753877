// Shapes for contacts, triggers and ray casts. A collider on an object with a Rigidbody,
// or on one of its children, is part of that body's compound shape; a collider with no
// Rigidbody on itself or a parent is static (moving its transform by code still moves it).
// Sizes are in metres in the object's local space and scale with the transform.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderSlot;
class World;
}  // namespace physics_detail

// The shape a collider asks for, in its object's unscaled local space.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
  Vector3 size{1, 1, 1};  // box edge lengths
  float radius = 0.5f;    // sphere, capsule
  float height = 2;       // capsule, end to end including the caps
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Behaviour {
 public:
  ~Collider() override;

  // A trigger reports overlaps (OnTriggerEnter/Exit) and is not pushed, pushes nothing
  // and is not hit by ray casts.
  bool isTrigger = false;
  // A trigger on a body meets static colliders only when this is set: moving sensors
  // rarely care about the scenery, and those pairs would be most of the world's pairs.
  bool meetsStatic = false;
  Vector3 center{0, 0, 0};  // metres, local to the object

  // The body this collider belongs to, or null while it is static or not in the world.
  Rigidbody* attachedRigidbody() const;
  virtual ColliderShape shape() const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::World;
  physics_detail::ColliderSlot* slot_ = nullptr;
};

class BoxCollider final : public Collider {
 public:
  Vector3 size{1, 1, 1};  // metres, edge lengths along the local axes
  ColliderShape shape() const override;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // metres; scaled by the largest axis of the transform's scale
  ColliderShape shape() const override;
};

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;  // metres
  float height = 2;     // metres, end to end including the caps
  int direction = 1;    // axis of the capsule: 0 x, 1 y, 2 z
  ColliderShape shape() const override;
};

}  // namespace engine
