// Hinge constraints: made, remade and dropped as their joints' bodies come and go.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/detail/world.h"

namespace engine::physics_detail {

// The constraint leaves the Bullet world before it is freed, because the world holds a bare
// pointer to it. The slot stays listed, with `connected` and `lost` untouched, so SyncJoints can
// make the hinge again.
void World::DropJoint(JointSlot& j) {
  if (j.constraint && world_) world_->removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
}

void World::SyncJoints() {
  for (auto& jp : joints_) {
    JointSlot& j = *jp;
    HingeJoint& h = *j.owner;
    Rigidbody* own = h.GetComponent<Rigidbody>();
    if (!own && !j.warned) {
      Log::Error("HingeJoint on '" + h.gameObject().name() + "' needs a Rigidbody on the same object");
      j.warned = true;
    }
    Rigidbody* conn = h.connectedBody.get();
    // A connected body that went away lets go; connecting another one re-attaches.
    if (!conn && j.connected) j.lost = true;
    // `lost` outlives the DropJoint below, which is followed by `connected` being cleared. Without
    // it, a hinge whose partner vanished would be remade on the next step, pinned to the world.
    if (conn) j.lost = false;
    BodySlot* a = own ? own->slot_ : nullptr;
    BodySlot* b = conn ? conn->slot_ : nullptr;
    const bool attachable = a && !j.lost && (!conn || b) && a != b;
    Vector3 axis = h.axis;
    // Swapped limits are put in order, then clamped: min 90 and max -200 give lo -180 and hi 90.
    const float lo = std::clamp(std::min(h.limits.min, h.limits.max), -180.0f, 180.0f);
    const float hi = std::clamp(std::max(h.limits.min, h.limits.max), -180.0f, 180.0f);
    // A body rebuilt in place keeps its slot address, so the generations are compared too. A live
    // constraint implies a non-null `j.a`, so `a == j.a` must come before `a->generation` is read.
    const bool same = j.constraint && a == j.a && b == j.b && conn == j.connected && a->generation == j.genA &&
                      (!b || b->generation == j.genB) && h.anchor == j.anchor && h.axis == j.axis &&
                      h.useLimits == j.useLimits && lo == j.lo && hi == j.hi &&
                      (h.autoConfigureConnectedAnchor || h.connectedAnchor == j.connectedAnchor);
    if (same) continue;
    DropJoint(j);
    j.connected = conn;
    if (!attachable) continue;

    Transform& ta = own->transform();
    if (!(glm::length(axis) > 1e-6f) || !std::isfinite(glm::length(axis))) {
      if (!j.warned)
        Log::Error("HingeJoint on '" + h.gameObject().name() + "': axis must be a non-zero vector; using (1, 0, 0)");
      j.warned = true;
      axis = vec3::right;
    }
    const Vector3 worldAnchor = ta.TransformPoint(h.anchor);
    const Vector3 worldAxis = glm::normalize(ta.TransformDirection(axis));
    Vector3 worldConnected;
    if (conn) {
      // Automatic mode writes the result back to the component, in the connected body's space, or
      // in world space when there is none. Both pivots then coincide at the moment the hinge is
      // made.
      if (h.autoConfigureConnectedAnchor) h.connectedAnchor = conn->transform().InverseTransformPoint(worldAnchor);
      worldConnected = conn->transform().TransformPoint(h.connectedAnchor);
    } else {
      if (h.autoConfigureConnectedAnchor) h.connectedAnchor = worldAnchor;
      worldConnected = h.connectedAnchor;
    }
    // Bullet's body frame sits at the centre of mass, not at the transform's origin, so pivots and
    // axes go from world space through the inverse of that frame.
    const btTransform frameA = a->body->getWorldTransform().inverse();
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    const btTransform frameB = b ? b->body->getWorldTransform().inverse() : btTransform::getIdentity();
    const btVector3 axisInA = frameA.getBasis() * ToBt(worldAxis);
    const btVector3 axisInB = frameB.getBasis() * ToBt(worldAxis);
    j.constraint = std::make_unique<btHingeConstraint>(*a->body, bodyB, frameA * ToBt(worldAnchor),
                                                       frameB * ToBt(worldConnected), axisInA, axisInB);
    if (h.useLimits) j.constraint->setLimit(glm::radians(lo), glm::radians(hi));
    // `true` turns off collisions between the two hinged bodies, which often overlap at the pivot.
    world_->addConstraint(j.constraint.get(), true);
    j.a = a;
    j.b = b;
    j.genA = a->generation;
    j.genB = b ? b->generation : 0;
    j.anchor = h.anchor;
    j.axis = h.axis;
    j.connectedAnchor = h.connectedAnchor;
    j.useLimits = h.useLimits;
    j.lo = lo;
    j.hi = hi;
  }
}

}  // namespace engine::physics_detail
