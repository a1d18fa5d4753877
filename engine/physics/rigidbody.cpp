/*
 * Lets game code drive one rigid body in the Bullet world. While `slot_` is set, velocities,
 * centre of mass and forces go straight to the slot's Bullet body; without it, velocities are held
 * in members and forces are dropped. Position and rotation take another path, read from and
 * written to the transform. Input that would change state is checked for finite values first, and
 * a refused value is logged and changes nothing.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/interpolation.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/physics/detail/world.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;
using physics_detail::World;

ENGINE_ENUM(RigidbodyConstraints, {"None", RigidbodyConstraints::None},
            {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
            {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
            {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
            {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
            {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
            {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
            {"FreezePosition", RigidbodyConstraints::FreezePosition},
            {"FreezeRotation", RigidbodyConstraints::FreezeRotation}, {"FreezeAll", RigidbodyConstraints::FreezeAll});

ENGINE_REFLECT(Rigidbody) {
  type.Base<Behaviour>();
  // Only settings are registered; the velocities held in `velocity_` and `angularVelocity_` are
  // left out.
  type.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("friction", &Rigidbody::friction)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("centerOfMass", &Rigidbody::centerOfMass)
      .Field("constraints", &Rigidbody::constraints)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
}

namespace {

// Refuses non-finite input, which would poison the whole world.
bool Accept(const Rigidbody& rb, const Vector3& v, const char* what) {
  if (Finite(v)) return true;
  Log::Error("Rigidbody on '" + rb.gameObject().name() + "': " + what + " is not finite; ignored");
  return false;
}

}  // namespace

Rigidbody::~Rigidbody() {
  // The slot holds a raw pointer to its owner, so a body destroyed while still registered must be
  // taken out here.
  if (slot_) World::Get().Remove(*this);
}

void Rigidbody::OnEnable() {
  World::Get().Add(*this);
  Interpolation::Track(transform());
}
void Rigidbody::OnDisable() {
  World::Get().Remove(*this);
  Interpolation::Untrack(transform());
}

// A set `slot_` must have its Bullet body already: it is dereferenced unchecked, here and in the
// methods below.
Vector3 Rigidbody::velocity() const { return slot_ ? FromBt(slot_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::velocity(const Vector3& v) {
  if (!Accept(*this, v, "velocity")) return;
  if (slot_)
    slot_->body->setLinearVelocity(ToBt(v));
  else
    velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
  return slot_ ? FromBt(slot_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::angularVelocity(const Vector3& w) {
  if (!Accept(*this, w, "angular velocity")) return;
  if (slot_)
    slot_->body->setAngularVelocity(ToBt(w));
  else
    angularVelocity_ = w;
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

Vector3 Rigidbody::worldCenterOfMass() const {
  if (slot_) return FromBt(slot_->body->getCenterOfMassPosition());
  // Only rotation and position are applied, so the transform's scale does not move the centre of
  // mass.
  return transform().position() + transform().rotation() * centerOfMass;
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
  if (!slot_) return velocity_ + glm::cross(angularVelocity_, p - worldCenterOfMass());
  btRigidBody& b = *slot_->body;
  // Bullet wants the offset from the centre of mass in world axes, so a subtraction is enough.
  // Turning at (0, 2, 0), a point 3 m along x gains (0, 0, -6).
  return FromBt(b.getVelocityInLocalPoint(ToBt(p) - b.getCenterOfMassPosition()));
}

// Acting at the centre of mass leaves no lever arm, so the body gets no turn from it.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) { AddForceAtPosition(force, worldCenterOfMass(), mode); }

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
  AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& point, ForceMode mode) {
  if (!Accept(*this, force, "force") || !Accept(*this, point, "force position")) return;
  if (!slot_ || slot_->kinematic) return;  // only bodies in the world under physics
  btRigidBody& b = *slot_->body;
  const btVector3 rel = ToBt(point) - b.getCenterOfMassPosition();
  // Mass is recovered from Bullet's inverse; an inverse of zero gives 0 instead of a division by
  // zero.
  const float m = b.getInvMass() > 0 ? 1 / b.getInvMass() : 0;
  switch (mode) {
    case ForceMode::Force: b.applyForce(ToBt(force), rel); break;
    // Multiplying by mass cancels Bullet's division by it: at mass 4, an acceleration of 3 becomes
    // a force of 12, and 12 / 4 is 3 again.
    case ForceMode::Acceleration: b.applyForce(ToBt(force) * m, rel); break;
    case ForceMode::Impulse: b.applyImpulse(ToBt(force), rel); break;
    case ForceMode::VelocityChange: b.applyImpulse(ToBt(force) * m, rel); break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!Accept(*this, torque, "torque")) return;
  // The torque is dropped, not kept for later, unlike a velocity set while there is no slot.
  if (!slot_ || slot_->kinematic) return;
  btRigidBody& b = *slot_->body;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b.applyTorque(t); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Scale by the body's inertia about the torque's axis, mass ignored as asked.
      const btMatrix3x3& inv = b.getInvInertiaTensorWorld();
      // A singular tensor cannot be inverted, so the whole torque is dropped.
      if (inv.determinant() == 0) return;
      // Inverting the inverse tensor gives the inertia, which Bullet then divides out: with
      // inertia 2 about the axis, 3 becomes 6 and turns the body at 3.
      const btVector3 scaled = inv.inverse() * t;
      if (mode == ForceMode::Acceleration)
        b.applyTorque(scaled);
      else
        b.applyTorqueImpulse(scaled);
      break;
    }
  }
}

void Rigidbody::MovePosition(const Vector3& p) {
  // Moves the transform and leaves the Bullet body and its velocity untouched here.
  if (Accept(*this, p, "position")) transform().position(p);
}

// The length test refuses a quaternion too close to zero to describe a rotation; an accepted one
// is passed on as given, not normalised here.
void Rigidbody::MoveRotation(const Quaternion& q) {
  if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) && glm::length(q) > 1e-6f)
    transform().rotation(q);
  else
    Log::Error("Rigidbody on '" + gameObject().name() + "': rotation is not a finite, non-zero quaternion; ignored");
}

}  // namespace engine
