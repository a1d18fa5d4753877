/*
 * Casts rays against the solid colliders of the Bullet world, and reads or sets its gravity. A
 * cast checks its input, walks a segment of clamped length through Bullet, and lets a callback
 * screen whole objects by layer before it judges each exact hit. The nearest accepted collider
 * slot then supplies the collider, body and transform of the result.
 */
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/detail/world.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {

// The nearest solid collider on a layer of the mask; compound children are told apart.
// Objects with no collider on the mask's layers are passed over before the exact test.
struct MaskedRay final : btCollisionWorld::RayResultCallback {
  explicit MaskedRay(LayerMask mask) : mask_(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    if (o->getUserIndex() == physics_detail::kColliderObject)
      return mask_.Contains(
          static_cast<const physics_detail::ColliderSlot*>(o->getUserPointer())->owner->gameObject().layer());
    // An object of another kind passes here but can't become the hit: ColliderOf gives null for
    // it.
    if (o->getUserIndex() != physics_detail::kBodyObject) return true;
    // One solid on the mask lets the whole body through; addSingleResult then checks the child
    // actually struck.
    for (const physics_detail::ColliderSlot* c :
         static_cast<const physics_detail::BodySlot*>(o->getUserPointer())->solids)
      if (mask_.Contains(c->owner->gameObject().layer())) return true;
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet reports the child's index as the triangle index, which matches the
    // order of `solids`.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    physics_detail::ColliderSlot* c = physics_detail::World::ColliderOf(r.m_collisionObject, child);
    // Returning the old fraction leaves the ray its length, so a masked-out child doesn't hide
    // what lies behind it.
    if (!c || !mask_.Contains(c->owner->gameObject().layer()) || r.m_hitFraction >= m_closestHitFraction)
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
  LayerMask mask_;
  physics_detail::ColliderSlot* hit = nullptr;
  btVector3 normal{0, 0, 0};
};

}  // namespace

// On false, `hit` is left as it was.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask) {
  auto& world = physics_detail::World::Get();
  const float length = glm::length(direction);
  // NaN needs its own test, since NaN <= 0 is false; an infinite distance passes and is clamped
  // below.
  if (!world.bullet() || !Finite(origin) || !Finite(direction) || !(length > 1e-12f) || std::isnan(maxDistance) ||
      maxDistance <= 0)
    return false;
  const float reach = std::min(maxDistance, kMaxRayDistance);
  const Vector3 dir = direction / length;
  const btVector3 from = physics_detail::ToBt(origin);
  const btVector3 to = physics_detail::ToBt(origin + dir * reach);
  MaskedRay ray(mask);
  world.bullet()->rayTest(from, to, ray);
  if (!ray.hit) return false;
  Collider& c = *ray.hit->owner;
  hit.collider = &c;
  hit.rigidbody = ray.hit->body ? ray.hit->body->owner : nullptr;
  hit.transform = &c.transform();
  // The fraction is of the clamped segment: 0.25 of a reach of 40 is 10 metres.
  hit.distance = ray.m_closestHitFraction * reach;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(physics_detail::FromBt(ray.normal));
  return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask) {
  RaycastHit unused;
  return Raycast(origin, direction, unused, maxDistance, mask);
}

Vector3 Physics::gravity() { return physics_detail::FromBt(physics_detail::World::Get().gravity); }

void Physics::gravity(const Vector3& g) {
  auto& world = physics_detail::World::Get();
  // Kept even with no Bullet world yet: EnsureWorld applies it on creation, and Clear puts back
  // -9.81 on y.
  world.gravity = physics_detail::ToBt(g);
  if (world.bullet()) world.bullet()->setGravity(world.gravity);
}

}  // namespace engine
