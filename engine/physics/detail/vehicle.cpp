// Wheels: a ray down each suspension, a spring and damper, then tyre impulses for motor,
// brake and grip, applied to the body after Bullet integrated it (as an action).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/detail/world.h"

namespace engine::physics_detail {

namespace {

// Share of the height between the contact and the centre of mass at which the tyre
// pushes: below 1 it keeps cornering and braking from rolling the car over.
constexpr float kRollInfluence = 0.3f;

class VehicleAction final : public btActionInterface {
 public:
  VehicleAction(World& world, BodySlot& body) : world_(world), body_(body) {}
  void updateAction(btCollisionWorld*, btScalar dt) override { world_.UpdateWheels(body_, dt); }
  void debugDraw(btIDebugDraw*) override {}

 private:
  World& world_;
  BodySlot& body_;
};

// The nearest solid thing under a wheel, not the car itself.
struct WheelRay final : btCollisionWorld::ClosestRayResultCallback {
  WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestRayResultCallback(from, to), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self_ && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  const btCollisionObject* self_;
};

// Mass felt by an impulse along `dir` at `rel` from the centre of mass.
float EffectiveMass(const btRigidBody& body, const btVector3& rel, const btVector3& dir) {
  const btVector3 c = rel.cross(dir);
  const float inv = body.getInvMass() + c.dot(body.getInvInertiaTensorWorld() * c);
  return inv > 0 ? 1 / inv : 0;
}

float Squared(float impulse, float limit) {
  if (limit > 0) return (impulse / limit) * (impulse / limit);
  return impulse != 0 ? std::numeric_limits<float>::infinity() : 0;
}

}  // namespace

std::unique_ptr<btActionInterface> MakeVehicleAction(World& world, BodySlot& body) {
  return std::make_unique<VehicleAction>(world, body);
}

void World::UpdateWheels(BodySlot& slot, float dt) {
  if (!slot.inWorld || slot.kinematic || dt <= 0) return;
  btRigidBody& body = *slot.body;
  const btTransform& pose = body.getWorldTransform();
  for (WheelSlot* w : slot.wheels) {
    const WheelCollider& wc = *w->owner;
    const float r = std::isfinite(wc.radius) && wc.radius > 0.01f ? wc.radius : 0.01f;
    const float d = std::isfinite(wc.suspensionDistance) ? std::max(0.0f, wc.suspensionDistance) : 0;
    const btTransform frame = pose * w->local;
    const btVector3 top = frame.getOrigin();
    const btVector3 up = frame.getBasis().getColumn(1);
    const btQuaternion steer(up, glm::radians(w->steer));
    const btVector3 fwd = quatRotate(steer, frame.getBasis().getColumn(2));

    WheelRay ray(top, top - up * (d + r), &body);
    world_->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit()) {
      // Off the ground: motor and brake act on the wheel's own inertia.
      const float mass = std::isfinite(wc.mass) && wc.mass > 0 ? wc.mass : 20;
      const float inertia = 0.5f * mass * r * r;
      w->grounded = false;
      w->length = d;
      w->omega += w->motor / inertia * dt;
      const float stop = w->brake / inertia * dt;
      w->omega = std::abs(w->omega) <= stop ? 0 : w->omega - std::copysign(stop, w->omega);
      if (std::isfinite(wc.wheelDampingRate) && wc.wheelDampingRate > 0)
        w->omega /= 1 + wc.wheelDampingRate / inertia * dt;
      if (!std::isfinite(w->omega)) w->omega = 0;
      w->spin = std::fmod(w->spin + glm::degrees(w->omega * dt), 360.0f);
      continue;
    }

    const float length = std::clamp(ray.m_closestHitFraction * (d + r) - r, 0.0f, d);
    const float compression = d - length;
    const btVector3 contact = ray.m_hitPointWorld;
    const btVector3 normal = ray.m_hitNormalWorld.normalized();
    btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
    const bool pushGround = ground && ground->getInvMass() > 0;
    const btVector3 rel = contact - body.getCenterOfMassPosition();
    const btVector3 groundRel = ground ? contact - ground->getCenterOfMassPosition() : btVector3(0, 0, 0);
    auto slip = [&] {
      btVector3 v = body.getVelocityInLocalPoint(rel);
      if (ground) v -= ground->getVelocityInLocalPoint(groundRel);
      return v;
    };
    auto push = [&](const btVector3& impulse, const btVector3& at) {
      body.applyImpulse(impulse, at);
      if (pushGround) ground->applyImpulse(-impulse, groundRel);
    };

    // Suspension: spring about the target point, damper that cannot overshoot in one step,
    // and a hard stop at full compression.
    const JointSpring& js = wc.suspensionSpring;
    const float compressing = -slip().dot(up);
    const float massUp = EffectiveMass(body, rel, up);
    const float spring = std::isfinite(js.spring) ? js.spring : 0;
    const float target = std::isfinite(js.targetPosition) ? std::clamp(js.targetPosition, 0.0f, 1.0f) : 0.5f;
    float damping = std::isfinite(js.damper) ? js.damper * compressing : 0;
    const float maxDamping = std::abs(compressing) * massUp / dt;
    damping = std::clamp(damping, -maxDamping, maxDamping);
    float load = std::max(0.0f, spring * (compression - target * d) + damping);
    if (length <= 0 && compressing > 0) load += compressing * massUp / dt;
    push(up * (load * dt), rel);

    // Tyre: motor and brake along the rolling direction, grip across it, inside the
    // friction ellipse of the load.
    btVector3 along = fwd - normal * fwd.dot(normal);
    if (along.length2() < 1e-8f) along = fwd;
    along.normalize();
    const btVector3 across = normal.cross(along);
    const btVector3 v = slip();
    const float massAlong = EffectiveMass(body, rel, along);
    const float massAcross = EffectiveMass(body, rel, across);
    float jAlong = 0, jAcross = 0;
    if (massAlong > 0 && massAcross > 0) {
      const float drive = w->motor / r * dt;
      const float rolling = v.dot(along) + drive / massAlong;
      const float brakeLimit = std::isinf(w->brake) ? std::numeric_limits<float>::infinity() : w->brake / r * dt;
      jAlong = drive + std::clamp(-rolling * massAlong, -brakeLimit, brakeLimit);
      jAcross = -v.dot(across) * massAcross;
      const WheelFrictionCurve& ff = wc.forwardFriction;
      const WheelFrictionCurve& sf = wc.sidewaysFriction;
      auto grip = [&](float stiffness, float value) {
        const float g = stiffness * value * load * dt;
        return std::isfinite(g) ? std::max(0.0f, g) : 0.0f;
      };
      if (Squared(jAlong, grip(ff.stiffness, ff.extremumValue)) +
              Squared(jAcross, grip(sf.stiffness, sf.extremumValue)) > 1) {
        const float e = Squared(jAlong, grip(ff.stiffness, ff.asymptoteValue)) +
                        Squared(jAcross, grip(sf.stiffness, sf.asymptoteValue));
        if (e > 1) {
          const float s = 1 / std::sqrt(e);
          jAlong *= s;
          jAcross *= s;
        }
      }
      const btVector3 at = rel - up * (rel.dot(up) * (1 - kRollInfluence));
      push(along * jAlong + across * jAcross, at);
    }

    w->grounded = true;
    w->length = length;
    w->omega = std::isinf(w->brake) ? 0 : slip().dot(along) / r;
    if (!std::isfinite(w->omega)) w->omega = 0;
    w->spin = std::fmod(w->spin + glm::degrees(w->omega * dt), 360.0f);
  }
}

}  // namespace engine::physics_detail
