// Wheels: a ray down each suspension, a spring and damper, then tyre impulses for motor,
// brake and grip. Runs at the start of each Bullet step, before gravity and contacts are
// integrated, so that a car at rest reads zero velocity after the step.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/detail/world.h"

namespace engine::physics_detail {

namespace {

// Share of the height between the contact and the centre of mass at which the tyre
// pushes: below 1 it keeps cornering and braking from rolling the car over.
constexpr float kRollInfluence = 0.3f;
// Passes over the wheels of a car; the tyre impulses settle to the same answer whatever
// the order of the wheels, so the car runs straight.
constexpr int kTyreIterations = 8;
constexpr std::size_t kMaxWheels = 16;
constexpr float kInf = std::numeric_limits<float>::infinity();

// The nearest solid thing under a wheel, not the car itself.
struct WheelRay final : btCollisionWorld::ClosestRayResultCallback {
  WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestRayResultCallback(from, to), self_(self) {
    // The default sub-simplex cast misses the top of a large box by centimetres and the
    // car bounces on the error; the GJK cast is exact enough for a suspension.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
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
  return impulse != 0 ? kInf : 0;
}

// One grounded wheel's contact during the tyre solve.
struct Tyre {
  WheelSlot* wheel = nullptr;
  btRigidBody* ground = nullptr;        // a dynamic body under the wheel, pushed back
  btRigidBody* groundMoving = nullptr;  // any body under the wheel, for its velocity
  btVector3 rel, groundRel, at, along, across;
  float massAlong = 0, massAcross = 0;
  float alongLo = 0, alongHi = 0;  // bounds of the impulse along: drive -/+ brake
  float gripAlong = 0, gripAcross = 0, slideAlong = 0, slideAcross = 0;
  float jAlong = 0, jAcross = 0;  // accumulated this step
  float radius = 0;
};

btVector3 Slip(const btRigidBody& body, const Tyre& t) {
  btVector3 v = body.getVelocityInLocalPoint(t.rel);
  if (t.groundMoving) v -= t.groundMoving->getVelocityInLocalPoint(t.groundRel);
  return v;
}

}  // namespace

void World::WheelsTick(btDynamicsWorld* bullet, btScalar dt) {
  auto* self = static_cast<World*>(bullet->getWorldUserInfo());
  for (auto& b : self->bodies_)
    if (!b->wheels.empty()) self->UpdateWheels(*b, dt);
}

void World::UpdateWheels(BodySlot& slot, float dt) {
  if (!slot.inWorld || slot.kinematic || dt <= 0) return;
  btRigidBody& body = *slot.body;
  const btTransform pose = body.getWorldTransform();
  std::array<Tyre, kMaxWheels> tyres;
  std::size_t count = 0;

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
    if (!ray.hasHit() || count == kMaxWheels) {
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

    Tyre& t = tyres[count++];
    t.wheel = w;
    t.radius = r;
    const float length = std::clamp(ray.m_closestHitFraction * (d + r) - r, 0.0f, d);
    const btVector3 contact = ray.m_hitPointWorld;
    const btVector3 normal = ray.m_hitNormalWorld.normalized();
    t.groundMoving = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
    t.ground = t.groundMoving && t.groundMoving->getInvMass() > 0 ? t.groundMoving : nullptr;
    t.rel = contact - body.getCenterOfMassPosition();
    t.groundRel = t.groundMoving ? contact - t.groundMoving->getCenterOfMassPosition() : btVector3(0, 0, 0);
    w->grounded = true;
    w->length = length;

    // Suspension: spring about the target point, a damper that cannot overshoot in one
    // step, and a hard stop at full compression.
    const JointSpring& js = wc.suspensionSpring;
    const float compressing = -Slip(body, t).dot(up);
    const float massUp = EffectiveMass(body, t.rel, up);
    const float spring = std::isfinite(js.spring) ? js.spring : 0;
    const float target = std::isfinite(js.targetPosition) ? std::clamp(js.targetPosition, 0.0f, 1.0f) : 0.5f;
    const float maxDamping = std::abs(compressing) * massUp / dt;
    const float damping =
        std::clamp(std::isfinite(js.damper) ? js.damper * compressing : 0.0f, -maxDamping, maxDamping);
    float load = std::max(0.0f, spring * ((d - length) - target * d) + damping);
    if (length <= 0 && compressing > 0) load += compressing * massUp / dt;
    // The ground pushes along its normal; along the suspension it would shove the car
    // sideways whenever the body leans.
    const btVector3 lift = normal * (load * dt);
    body.applyImpulse(lift, t.rel);
    if (t.ground) t.ground->applyImpulse(-lift, t.groundRel);

    btVector3 along = fwd - normal * fwd.dot(normal);
    if (along.length2() < 1e-8f) along = fwd;
    t.along = along.normalized();
    t.across = normal.cross(t.along);
    t.at = t.rel - up * (t.rel.dot(up) * (1 - kRollInfluence));
    t.massAlong = EffectiveMass(body, t.at, t.along);
    t.massAcross = EffectiveMass(body, t.at, t.across);
    const float drive = w->motor / r * dt;
    const float brake = std::isinf(w->brake) ? kInf : w->brake / r * dt;
    t.alongLo = drive - brake;
    t.alongHi = drive + brake;
    auto grip = [&](float stiffness, float value) {
      const float g = stiffness * value * load * dt;
      return std::isfinite(g) ? std::max(0.0f, g) : 0.0f;
    };
    const WheelFrictionCurve& ff = wc.forwardFriction;
    const WheelFrictionCurve& sf = wc.sidewaysFriction;
    t.gripAlong = grip(ff.stiffness, ff.extremumValue);
    t.gripAcross = grip(sf.stiffness, sf.extremumValue);
    t.slideAlong = grip(ff.stiffness, ff.asymptoteValue);
    t.slideAcross = grip(sf.stiffness, sf.asymptoteValue);
  }

  // Tyres: motor and brake along the rolling direction, grip across it, all inside the
  // friction ellipse of the load; accumulated over the passes.
  for (int pass = 0; pass < kTyreIterations; ++pass) {
    for (std::size_t i = 0; i < count; ++i) {
      Tyre& t = tyres[i];
      if (t.massAlong <= 0 || t.massAcross <= 0) continue;
      const btVector3 v = Slip(body, t);
      float jAlong = std::clamp(t.jAlong - v.dot(t.along) * t.massAlong, t.alongLo, t.alongHi);
      float jAcross = t.jAcross - v.dot(t.across) * t.massAcross;
      if (Squared(jAlong, t.gripAlong) + Squared(jAcross, t.gripAcross) > 1) {
        const float e = Squared(jAlong, t.slideAlong) + Squared(jAcross, t.slideAcross);
        if (e > 1) {
          const float s = 1 / std::sqrt(e);
          jAlong *= s;
          jAcross *= s;
        }
      }
      const btVector3 delta = t.along * (jAlong - t.jAlong) + t.across * (jAcross - t.jAcross);
      t.jAlong = jAlong;
      t.jAcross = jAcross;
      body.applyImpulse(delta, t.at);
      if (t.ground) t.ground->applyImpulse(-delta, t.groundRel);
    }
  }

  for (std::size_t i = 0; i < count; ++i) {
    Tyre& t = tyres[i];
    WheelSlot& w = *t.wheel;
    w.omega = std::isinf(w.brake) ? 0 : Slip(body, t).dot(t.along) / t.radius;
    if (!std::isfinite(w.omega)) w.omega = 0;
    w.spin = std::fmod(w.spin + glm::degrees(w.omega * dt), 360.0f);
  }
}

}  // namespace engine::physics_detail
