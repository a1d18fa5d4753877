/*
 * Connects colliders to the physics world: enabling one adds it, disabling or destroying it
 * removes it. Each concrete collider describes its geometry through shape(), and the reflection
 * blocks register the editable fields by name.
 */
#include "engine/physics/collider.h"

#include "engine/core/reflection.h"
#include "engine/physics/detail/world.h"

namespace engine {

using physics_detail::World;

ENGINE_REFLECT(Collider) {
  type.Base<Behaviour>();
  type.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}
ENGINE_REFLECT(BoxCollider) {
  type.Base<Collider>();
  type.Field("size", &BoxCollider::size);
}
ENGINE_REFLECT(SphereCollider) {
  type.Base<Collider>();
  type.Field("radius", &SphereCollider::radius);
}
ENGINE_REFLECT(CapsuleCollider) {
  type.Base<Collider>();
  type.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

// The derived part is already destroyed here, so nothing called from this point may use shape(),
// which is pure virtual in Collider.
Collider::~Collider() {
  if (slot_) World::Get().Remove(*this);
}

void Collider::OnEnable() { World::Get().Add(*this); }
void Collider::OnDisable() { World::Get().Remove(*this); }

Rigidbody* Collider::attachedRigidbody() const { return slot_ && slot_->body ? slot_->body->owner : nullptr; }

// Fields of other kinds keep their defaults, so boxes of equal size compare equal.
ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.size = size;
  return s;
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = radius;
  return s;
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

}  // namespace engine
