#include "engine/physics/detail/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine::physics_detail {

namespace {

constexpr int kAllGroups =
    kStaticSolid | kKinematicSolid | kDynamicSolid | kStaticTrigger | kBodyTrigger | kBodyTriggerAll;
constexpr int kStatics = kStaticSolid | kStaticTrigger;

// Which groups each group is tested against: statics meet only what moves under
// physics or carries a body; triggers on bodies meet the statics only when asked.
int MaskOf(int group) {
  // The table has to stay symmetric, since PairFilter wants both sides to agree. Kinematic and
  // static solids, for example, leave each other out, so such a pair is not formed.
  switch (group) {
    case kStaticSolid: return kDynamicSolid | kBodyTriggerAll;
    case kKinematicSolid: return kDynamicSolid | kStaticTrigger | kBodyTrigger | kBodyTriggerAll;
    case kStaticTrigger: return kDynamicSolid | kKinematicSolid | kBodyTriggerAll;
    case kBodyTrigger: return kAllGroups & ~kStatics;
    default: return kAllGroups;
  }
}

// Drops pairs of objects that belong to the same body (user index 2 is the body's id).
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const int a = static_cast<btCollisionObject*>(p0->m_clientObject)->getUserIndex2();
    const int b = static_cast<btCollisionObject*>(p1->m_clientObject)->getUserIndex2();
    // Body ids start at 1 and statics carry 0, so the zero test keeps two statics from counting as
    // parts of one body. A body's solids and its triggers share its id and are dropped.
    return a == 0 || a != b;
  }
};

// Bit-for-bit equality, so that a NaN setting does not read as a change every step.
template <class T> bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
bool SameShape(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.direction == b.direction && SameBits(a.size, b.size) && SameBits(a.radius, b.radius) &&
         SameBits(a.height, b.height);
}

// Sizes come from the bounds in the shape's own frame, so a sphere's `e.x()` is its diameter: 2
// gives pi * 8 / 6, about 4.19. A capsule's half height leaves out the caps, hence the added 4r/3
// for the two half balls.
float Volume(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 e = hi - lo;
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: return glm::pi<float>() * e.x() * e.x() * e.x() / 6;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCapsuleShape&>(shape);
      const float r = c.getRadius();
      return glm::pi<float>() * r * r * (2 * c.getHalfHeight() + 4 * r / 3);
    }
    default: return e.x() * e.y() * e.z();
  }
}

// Inertia about the centre of mass: the mass shared among the solid shapes by volume,
// each shape's own inertia moved out to where it sits (products of inertia dropped).
btVector3 Inertia(const std::vector<ColliderSlot*>& solids, const btCompoundShape& compound, float mass) {
  std::vector<float> volumes;
  float total = 0;
  // Volumes are gathered in the order of `solids`, which must match the compound's child order,
  // because the loop below indexes both with `i`.
  for (ColliderSlot* c : solids) total += volumes.emplace_back(Volume(*c->shape));
  btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    // Volumes 1 and 3 sharing 8 kg get 2 and 6. When the total is zero, the mass is split evenly
    // instead of dividing by zero.
    const float m = total > 0 ? mass * volumes[i] / total : mass / static_cast<float>(solids.size());
    btVector3 local;
    compound.getChildShape(i)->calculateLocalInertia(m, local);
    const btTransform& t = compound.getChildTransform(i);
    const btMatrix3x3& r = t.getBasis();
    btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
    btMatrix3x3 moved = r * diag * r.transpose();
    const btVector3 d = t.getOrigin();
    const float d2 = d.length2();
    // Parallel axis theorem: 2 kg at (3, 0, 0) adds nothing about x and 2 * 9 = 18 about y and z.
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) moved[a][b] += m * ((a == b ? d2 : 0) - d[a] * d[b]);
    sum = sum + moved;
  }
  return {sum[0][0], sum[1][1], sum[2][2]};
}

// The mass a body is built with, in kilograms: one that is not a positive number counts as 1.
bool UsableMass(float mass) { return std::isfinite(mass) && mass > 0; }
float BodyMass(float mass) { return UsableMass(mass) ? mass : 1; }

// Inertia of a body's solids about its centre of mass; a body without solids gets that of
// a solid ball of half a metre (2/5 m r^2).
btVector3 BodyInertia(const std::vector<ColliderSlot*>& solids, const btCompoundShape& compound, float mass) {
  // Has to come before Inertia, which has no shapes to share the mass among here and would return
  // zero.
  if (solids.empty()) return {0.1f * mass, 0.1f * mass, 0.1f * mass};
  return Inertia(solids, compound, mass);
}

// Where a body's collider sits in the body's centre-of-mass frame.
btTransform ChildPose(const ColliderSlot& c, const Vector3& com) {
  // The collider's centre is scaled and turned into the body's frame, then measured from the
  // centre of mass. With relPos y 1, scale 2, centre y 0.5, no rotation and com y 0.5, the child
  // sits at y = 1 + 1 - 0.5 = 1.5.
  return btTransform(ToBt(c.relRot), ToBt(c.relPos + c.relRot * (c.scale * c.owner->center) - com));
}

// Pose of `t` relative to the unscaled frame of `root`, from local values only, so that
// it stays bit-identical while the body moves.
void RelativePose(const Transform& t, const Transform& root, Vector3& pos, Quaternion& rot) {
  pos = vec3::zero;
  rot = IdentityRotation();
  // Climbs from `t` to just below `root`, applying the local scale, rotation and position met at
  // each level. When `t` is the root itself, the loop does not run and the pose is the identity.
  for (const Transform* p = &t; p && p != &root; p = p->parent()) {
    pos = p->localPosition() + p->localRotation() * (p->localScale() * pos);
    rot = p->localRotation() * rot;
  }
  // The root's scale is put into the offset because the Bullet body has none: a child at x 1 under
  // a root scaled by 2 sits at x 2.
  pos = root.lossyScale() * pos;
}

// The Bullet shape for a collider, or null (with a logged reason) when it cannot be built.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const ColliderShape& s, Vector3 scale) {
  // Mirrored (negative) scales give the same shape as positive ones.
  scale = glm::abs(scale);
  const std::string who = c.typeName() + " on '" + c.gameObject().name() + "'";
  auto bad = [&](const std::string& why) {
    Log::Error(who + ": " + why + "; the collider is left out of the world");
    return std::unique_ptr<btCollisionShape>();
  };
  if (!Finite(scale) || !Finite(s.size) || !std::isfinite(s.radius) || !std::isfinite(s.height))
    return bad("its size is not a finite number");
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const Vector3 half = 0.5f * glm::abs(s.size) * scale;
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      const float smallest = std::min({half.x, half.y, half.z});
      // The margin shrinks with thin boxes: a smallest half extent of 0.1 gives 0.02 instead of
      // 0.04, so the margin stays well inside the box.
      box->setMargin(std::min(0.04f, 0.2f * smallest));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      // A Bullet sphere cannot be stretched, so the largest axis scale sets its radius.
      return std::make_unique<btSphereShape>(std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}));
    case ColliderShape::Kind::Capsule: {
      int dir = s.direction;
      if (dir < 0 || dir > 2) {
        Log::Error(who + ": direction " + std::to_string(dir) + " is not 0 (x), 1 (y) or 2 (z); using 1 (y)");
        dir = 1;
      }
      const float across = std::max(scale[(dir + 1) % 3], scale[(dir + 2) % 3]);
      const float r = std::abs(s.radius) * across;
      // The collider's height includes the caps while Bullet wants the cylinder between them:
      // height 2 and radius 0.5 leave 1. A height below the diameter clamps to 0 and gives a ball.
      const float cylinder = std::max(0.0f, std::abs(s.height) * scale[dir] - 2 * r);
      if (dir == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (dir == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return bad("unknown shape");
}

template <class T> void EraseSlot(std::vector<std::unique_ptr<T>>& v, T* slot) {
  // `slot` must be in the list, because erasing `end()` is not allowed. The callers ensure this by
  // returning early when the component has no slot. Erasing destroys the slot.
  v.erase(std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == slot; }));
}

}  // namespace

BodySlot* World::FindBody(const Transform& t) {
  // The search starts at the transform itself. A Rigidbody that is not registered has no slot and
  // is passed over, so its colliders go to the next registered body above, or become static.
  for (const Transform* p = &t; p; p = p->parent())
    if (Rigidbody* rb = p->gameObject().GetComponent<Rigidbody>(); rb && rb->slot_) return rb->slot_;
  return nullptr;
}

World& World::Get() {
  // Never destroyed: components may leave the world while the program exits.
  static World* world = [] {
    auto* w = new World();
    // The lambdas call Get again later rather than capture `w`. They must not run during this
    // initialization, since re-entering a static's initializer is undefined.
    if (!Runtime::HasSystem("physics"))
      Runtime::AddSystem(Stage::Physics, "physics", [] { World::Get().Step(Time::fixedDeltaTime()); });
    Runtime::OnReset([] { World::Get().Clear(); });
    return w;
  }();
  return *world;
}

// Hooked into the runtime at start, not on first use, which could fall inside another
// system's call while the runtime walks its list of systems.
[[maybe_unused]] const bool kHooked = (World::Get(), true);

World::World() = default;

void World::EnsureWorld() {
  if (world_) return;
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  auto broadphase = std::make_unique<btDbvtBroadphase>();
  // A moving object's bounds in the tree are stretched ahead of it by this share of its
  // size, so that for a few steps it stays inside them and the tree is neither refitted
  // nor searched for its new neighbours (the most of a step's broadphase work).
  // Half its size: with a whole size the contacts come in another order and the levels'
  // results move by a few milliseconds.
  broadphase->setVelocityPrediction(0.5f);
  broadphase_ = std::move(broadphase);
  filter_ = std::make_unique<PairFilter>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(gravity);
  // Statics sleep; their bounds are refreshed by hand when code moves them.
  world_->setForceUpdateAllAabbs(false);
  world_->setInternalTickCallback(&World::WheelsTick, this, true);
}

// ---- registration ---------------------------------------------------------------------

void World::Add(Rigidbody& rb) {
  if (rb.slot_) return;
  EnsureWorld();
  auto slot = std::make_unique<BodySlot>();
  slot->owner = &rb;
  slot->id = nextId_++;
  // No collider points to this slot yet, so this first build has no shapes. `ownersDirty_` makes
  // the next Step find the colliders and rebuild the body with them.
  rb.slot_ = slot.get();
  BuildBody(*slot);
  // These are the velocities Remove saved, so a body that leaves the world and comes back keeps
  // its motion.
  slot->body->setLinearVelocity(ToBt(rb.velocity_));
  slot->body->setAngularVelocity(ToBt(rb.angularVelocity_));
  bodies_.push_back(std::move(slot));
  ownersDirty_ = true;
}

void World::Remove(Rigidbody& rb) {
  BodySlot* b = rb.slot_;
  if (!b) return;
  if (b->body) {
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
  }
  // Constraints point to the Bullet body, so they go first. The body then leaves the world before
  // the colliders are detached, which clears `inWorld` and keeps Detach from rebuilding a dying
  // body once per collider.
  for (auto& j : joints_)
    if (j->a == b || j->b == b) DropJoint(*j);
  RemoveBodyFromWorld(*b);
  for (auto& c : colliders_)
    if (c && c->body == b) Detach(*c);
  for (auto& w : wheels_)
    if (w->body == b) Detach(*w);
  rb.slot_ = nullptr;
  EraseSlot(bodies_, b);
  ownersDirty_ = true;
}

// Nothing reaches Bullet here: the shape and the owning body are worked out in the next Step.
// `index` must match the slot's place in the list, since Remove uses it to find the entry.
void World::Add(Collider& c) {
  if (c.slot_) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->owner = &c;
  slot->transform = &c.transform();
  slot->id = nextId_++;
  slot->index = colliders_.size();
  c.slot_ = slot.get();
  colliders_.push_back(std::move(slot));
  ownersDirty_ = true;
}

void World::Remove(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  EndPairsOf(s->id);
  // The compound may still use this slot's shape, so Detach has to finish before the slot is
  // destroyed.
  Detach(*s);
  c.slot_ = nullptr;
  // A hole keeps the others in their order (the order bodies and statics are built in);
  // closed all at once when holes are half the list, so a scene's unload stays linear.
  colliders_[s->index].reset();
  // With ten entries the fifth hole leaves the list alone (10 > 10 is false) and the sixth closes
  // it up. The indices are then renumbered, as Remove relies on them.
  if (++colliderHoles_ * 2 > colliders_.size()) {
    std::erase(colliders_, nullptr);
    for (std::size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->index = i;
    colliderHoles_ = 0;
  }
}

void World::Add(WheelCollider& w) {
  if (w.slot_) return;
  auto slot = std::make_unique<WheelSlot>();
  slot->owner = &w;
  slot->length = std::max(0.0f, w.suspensionDistance);
  w.slot_ = slot.get();
  wheels_.push_back(std::move(slot));
  ownersDirty_ = true;
}

void World::Remove(WheelCollider& w) {
  WheelSlot* s = w.slot_;
  if (!s) return;
  // Takes the slot's bare pointer out of the body's wheel list before the slot is freed.
  Detach(*s);
  w.slot_ = nullptr;
  EraseSlot(wheels_, s);
}

void World::Add(HingeJoint& j) {
  if (j.slot_) return;
  auto slot = std::make_unique<JointSlot>();
  slot->owner = &j;
  j.slot_ = slot.get();
  joints_.push_back(std::move(slot));
}

void World::Remove(HingeJoint& j) {
  JointSlot* s = j.slot_;
  if (!s) return;
  DropJoint(*s);
  j.slot_ = nullptr;
  EraseSlot(joints_, s);
}

void World::Detach(ColliderSlot& c) {
  DropColliderObject(c);
  BodySlot* b = c.body;
  // Cleared before BuildBody runs, because that function gathers colliders by their `body` and
  // would pick this one up again. `dirty` makes SyncColliders build it anew for its next owner.
  c.body = nullptr;
  c.dirty = true;
  if (!b) return;
  b->rebuild = true;
  // The compound must not keep this collider's shape, nor its child index.
  if (b->inWorld) BuildBody(*b);
}

void World::Detach(WheelSlot& w) {
  if (w.body) {
    std::erase(w.body->wheels, &w);
    w.body->rebuild = true;
  }
  w.body = nullptr;
  w.grounded = false;
}

// Owners' `slot_` pointers are nulled so that a later Remove does nothing and a later Add
// registers afresh. Bodies are handled while the collider slots still exist, since
// RemoveBodyFromWorld follows their trigger lists.
void World::Clear() {
  for (auto& j : joints_) {
    DropJoint(*j);
    j->owner->slot_ = nullptr;
  }
  for (auto& b : bodies_) {
    RemoveBodyFromWorld(*b);
    b->owner->slot_ = nullptr;
  }
  for (auto& c : colliders_) {
    if (!c) continue;
    DropColliderObject(*c);
    c->owner->slot_ = nullptr;
  }
  for (auto& w : wheels_) w->owner->slot_ = nullptr;
  joints_.clear();
  bodies_.clear();
  colliders_.clear();
  colliderHoles_ = 0;
  wheels_.clear();
  pairs_.clear();
  events_.clear();
  world_.reset();
  solver_.reset();
  filter_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
  ownersDirty_ = false;
  hierarchySeen_ = 0;
  // Restarts at 1, not 0, because 0 is the user index that marks statics in PairFilter.
  nextId_ = 1;
  gravity = btVector3(0, -9.81f, 0);
}

// ---- building -------------------------------------------------------------------------

void World::RemoveBodyFromWorld(BodySlot& b) {
  if (!b.inWorld) return;
  world_->removeRigidBody(b.body.get());
  // Triggers are collision objects of their own that carry this body's id and pose, so they leave
  // with it. BuildBody makes them again.
  for (ColliderSlot* c : b.triggers) DropColliderObject(*c);
  b.inWorld = false;
}

void World::DropColliderObject(ColliderSlot& c) {
  if (!c.object) return;
  if (world_) world_->removeCollisionObject(c.object.get());
  c.object.reset();
}

// Rebuilds the compound, mass and triggers from the collider slots but keeps an existing
// btRigidBody, so a dynamic body's velocity survives. The body is taken out first because Bullet
// reads its group, mask and gravity setting as it is added.
void World::BuildBody(BodySlot& b) {
  RemoveBodyFromWorld(b);
  Rigidbody& rb = *b.owner;
  b.solids.clear();
  b.triggers.clear();
  // The order of `colliders_` becomes the child order of the compound, and ColliderOf maps a child
  // index straight back into `solids`.
  for (auto& c : colliders_)
    if (c && c->body == &b && c->valid) (c->trigger ? b.triggers : b.solids).push_back(c.get());

  if (!UsableMass(rb.mass)) {
    if (!b.warned)
      Log::Error("Rigidbody on '" + rb.gameObject().name() + "': mass " + std::to_string(rb.mass) +
                 " is not a positive number; using 1");
    b.warned = true;
  }
  const float mass = BodyMass(rb.mass);
  // The raw value is kept, not the corrected one, so that SyncBodies sees a change only when the
  // component's own number changes, even if it is NaN.
  b.mass = rb.mass;
  b.kinematic = rb.isKinematic;
  b.com = Finite(rb.centerOfMass) ? rb.centerOfMass : vec3::zero;
  b.constraints = rb.constraints;
  b.gravity = rb.useGravity;

  auto shape = std::make_unique<btCompoundShape>(false);
  for (ColliderSlot* c : b.solids) {
    c->local = ChildPose(*c, b.com);
    shape->addChildShape(c->local, c->shape.get());
  }
  const btVector3 inertia = b.kinematic ? btVector3(0, 0, 0) : BodyInertia(b.solids, *shape, mass);
  // Mass 0 is how Bullet marks a body that forces do not move.
  const float bulletMass = b.kinematic ? 0 : mass;
  if (!b.body) {
    b.motion = std::make_unique<btDefaultMotionState>();
    btRigidBody::btRigidBodyConstructionInfo info(bulletMass, b.motion.get(), shape.get(), inertia);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyObject);
    b.body->setUserIndex2(static_cast<int>(b.id));
  } else {
    b.body->setCollisionShape(shape.get());
    b.body->setMassProps(bulletMass, inertia);
  }
  b.shape = std::move(shape);  // the old compound is no longer referenced
  b.body->updateInertiaTensor();
  int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.body->setCollisionFlags(flags);
  // Forced: a body rebuilt after it had no solid shape leaves DISABLE_SIMULATION.
  b.body->forceActivationState(DISABLE_DEACTIVATION);
  // Bullet's own damping stays off because SyncBodies applies drag; otherwise it could act twice.
  b.body->setDamping(0, 0);
  using RC = RigidbodyConstraints;
  // A factor of 0 cancels motion on a frozen axis, while 1 leaves it alone.
  auto keep = [&](RC f) { return HasFlag(b.constraints, f) ? 0.0f : 1.0f; };
  b.body->setLinearFactor(btVector3(keep(RC::FreezePositionX), keep(RC::FreezePositionY), keep(RC::FreezePositionZ)));
  b.body->setAngularFactor(btVector3(keep(RC::FreezeRotationX), keep(RC::FreezeRotationY), keep(RC::FreezeRotationZ)));
  b.body->setFlags(b.gravity ? b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                             : b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);

  // Place it where its transform is.
  Transform& t = rb.transform();
  b.pos = t.position();
  b.rot = t.rotation();
  b.posed = true;
  // Bullet places a body by its centre of mass, so the rotated `com` is added to the transform's
  // position. WriteBack subtracts it again.
  const btTransform pose(ToBt(b.rot), ToBt(b.pos + b.rot * b.com));
  b.body->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the change since this pose, so a stale one
  // would turn a rebuild into a sudden push.
  b.body->setInterpolationWorldTransform(pose);
  b.motion->setWorldTransform(pose);
  if (b.kinematic) {
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }

  const int group = b.kinematic ? kKinematicSolid : kDynamicSolid;
  world_->addRigidBody(b.body.get(), group, MaskOf(group));
  // A kinematic body with no solid shape can touch nothing; only its triggers (objects of
  // their own) meet things. Kept out of the broadphase's updates, it costs no query a
  // step (a walker's body is such). Bullet still works out its velocity from its motion.
  if (b.kinematic && b.solids.empty()) b.body->forceActivationState(DISABLE_SIMULATION);
  // The flag above only stops Bullet from assigning world gravity; a body that had gravity before
  // would keep the old value without this.
  if (!b.gravity) b.body->setGravity(btVector3(0, 0, 0));
  for (ColliderSlot* c : b.triggers) {
    c->local = ChildPose(*c, b.com);
    // Contact response is a flag on the whole object, not on a compound's child, so a trigger
    // cannot share the solid body's object.
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c->shape.get());
    obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    obj->setUserPointer(c);
    obj->setUserIndex(kColliderObject);
    obj->setUserIndex2(static_cast<int>(b.id));
    obj->setWorldTransform(pose * c->local);
    obj->setActivationState(DISABLE_DEACTIVATION);
    const int group = c->meetsStatic ? kBodyTriggerAll : kBodyTrigger;
    world_->addCollisionObject(obj.get(), group, MaskOf(group));
    c->object = std::move(obj);
  }
  b.inWorld = true;
  b.rebuild = false;
  // Tells SyncJoints to remake hinges on this body, whose centre of mass, and with it the pivots,
  // may have moved.
  ++b.generation;
}

void World::BuildStatic(ColliderSlot& c) {
  DropColliderObject(c);
  // A collider whose shape could not be built stays registered without a Bullet object until its
  // settings change.
  if (!c.valid) return;
  Transform& t = c.owner->transform();
  c.pos = t.position();
  c.rot = t.rotation();
  const btTransform pose(ToBt(c.rot), ToBt(c.pos + c.rot * (c.scale * c.owner->center)));
  std::unique_ptr<btCollisionObject> obj;
  int group;
  if (c.trigger) {
    obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape.get());
    obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
    group = kStaticTrigger;
  } else {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
    obj = std::make_unique<btRigidBody>(info);
    group = kStaticSolid;
  }
  obj->setWorldTransform(pose);
  obj->setUserPointer(&c);
  obj->setUserIndex(kColliderObject);
  obj->setUserIndex2(0);
  // A solid is a btRigidBody and must be added as one; for a trigger `upcast` gives null and the
  // general call is used.
  if (auto* rigid = btRigidBody::upcast(obj.get()))
    world_->addRigidBody(rigid, group, MaskOf(group));
  else
    world_->addCollisionObject(obj.get(), group, MaskOf(group));
  // Sleeping objects are skipped when Bullet refreshes bounds, so a static that moves needs the
  // updateSingleAabb call in SyncColliders.
  obj->setActivationState(ISLAND_SLEEPING);
  c.object = std::move(obj);
}

ColliderSlot* World::ColliderOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<BodySlot*>(object->getUserPointer());
  if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) return b->solids[childIndex];
  // Without a usable child index, a body with one solid is still unambiguous; with several the
  // answer is null rather than a guess.
  return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

// ---- the step -------------------------------------------------------------------------

void World::ResolveOwners() {
  for (auto& c : colliders_) {
    if (!c) continue;
    Transform& t = c->owner->transform();
    c->parent = t.parent();
    BodySlot* want = FindBody(t);
    if (want == c->body) continue;
    // Detach must run while `body` still names the old owner, so that the old compound lets go of
    // the shape.
    Detach(*c);
    c->body = want;
    if (want) want->rebuild = true;
  }
  for (auto& w : wheels_) {
    Transform& t = w->owner->transform();
    w->parent = t.parent();
    BodySlot* want = FindBody(t);
    if (want == w->body) continue;
    Detach(*w);
    w->body = want;
    if (want) {
      want->wheels.push_back(w.get());
      want->rebuild = true;
    }
  }
  ownersDirty_ = false;
}

void World::SyncColliders() {
  for (auto& cp : colliders_) {
    if (!cp) continue;
    ColliderSlot& c = *cp;
    Collider& col = *c.owner;
    Transform& t = *c.transform;
    // A static collider whose transform and settings have not changed keeps its pose in
    // Bullet. Most colliders are such: the cheap tests first.
    const bool unchangedStatic = !c.body && c.object && !c.dirty && t.changeCount() == c.changes &&
                                 col.isTrigger == c.trigger && col.meetsStatic == c.meetsStatic;
    const ColliderShape s = col.shape();
    const bool sameShape = SameShape(s, c.built);
    if (unchangedStatic && sameShape) continue;
    const Vector3 scale = t.lossyScale();
    c.changes = t.changeCount();
    Vector3 relPos{0, 0, 0};
    Quaternion relRot = IdentityRotation();
    // A collider on the body's own object sits at the body's origin.
    if (c.body && &t != &c.body->owner->transform()) RelativePose(t, c.body->owner->transform(), relPos, relRot);
    const bool changed = c.dirty || !sameShape || !SameBits(scale, c.scale) || col.isTrigger != c.trigger ||
                         col.meetsStatic != c.meetsStatic || !SameBits(relPos, c.relPos) || !SameBits(relRot, c.relRot);
    if (changed) {
      c.dirty = false;
      c.built = s;
      c.scale = scale;
      c.trigger = col.isTrigger;
      c.meetsStatic = col.meetsStatic;
      c.relPos = relPos;
      c.relRot = relRot;
      std::unique_ptr<btCollisionShape> shape = MakeShape(col, s, scale);
      c.valid = shape != nullptr;
      DropColliderObject(c);
      if (c.body) {
        // The body's compound still points at the old shape until it is rebuilt in
        // SyncBodies, before anything queries the world again.
        retired_.push_back(std::move(c.shape));
        c.shape = std::move(shape);
        c.body->rebuild = true;
      } else {
        c.shape = std::move(shape);
        BuildStatic(c);
      }
      continue;
    }
    if (c.body || !c.object) continue;
    // A static collider moved by code.
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (p == c.pos && q == c.rot) continue;
    c.pos = p;
    c.rot = q;
    c.object->setWorldTransform(btTransform(ToBt(q), ToBt(p + q * (c.scale * col.center))));
    world_->updateSingleAabb(c.object.get());
  }
}

void World::SyncBodies(float dt) {
  for (auto& bp : bodies_) {
    BodySlot& b = *bp;
    Rigidbody& rb = *b.owner;
    const Vector3 com = Finite(rb.centerOfMass) ? rb.centerOfMass : vec3::zero;
    if (b.rebuild || !b.inWorld || rb.isKinematic != b.kinematic || com != b.com || rb.constraints != b.constraints ||
        rb.useGravity != b.gravity) {
      BuildBody(b);
    } else if (!SameBits(rb.mass, b.mass)) {
      b.mass = rb.mass;
      const float mass = BodyMass(rb.mass);
      if (!b.kinematic) b.body->setMassProps(mass, BodyInertia(b.solids, *b.shape, mass));
      b.body->updateInertiaTensor();
    }
    btRigidBody& body = *b.body;
    body.setFriction(std::isfinite(rb.friction) ? std::clamp(rb.friction, 0.0f, 10.0f) : 0.5f);
    Transform& t = rb.transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    const btTransform pose(ToBt(q), ToBt(p + q * b.com));
    if (b.kinematic) {
      // Bullet reads the motion state during the step and works out a velocity from the move,
      // which lets a kinematic body push dynamic ones.
      b.motion->setWorldTransform(pose);  // the target of this step
    } else {
      if (p != b.pos || q != b.rot) {  // moved by code: teleport, keep the velocity
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        b.motion->setWorldTransform(pose);
      }
      btVector3 v = body.getLinearVelocity();
      btVector3 w = body.getAngularVelocity();
      // Dividing keeps the velocity from changing sign however large the drag: 10 with drag 2 and
      // dt 0.02 becomes 10 / 1.04, about 9.6.
      if (std::isfinite(rb.drag) && rb.drag > 0) v /= 1 + rb.drag * dt;
      if (std::isfinite(rb.angularDrag) && rb.angularDrag > 0) w /= 1 + rb.angularDrag * dt;
      const float maxW = rb.maxAngularVelocity;
      // Scales the whole vector, so the spin axis is kept while its speed drops to the limit.
      if (std::isfinite(maxW) && maxW >= 0 && w.length() > maxW) w *= maxW / w.length();
      body.setLinearVelocity(v);
      body.setAngularVelocity(w);
    }
    b.pos = p;
    b.rot = q;
    // For a dynamic body these hold the state after drag and the spin limit but before the solver
    // changes it.
    b.preVelocity = body.getLinearVelocity();
    b.preAngular = body.getAngularVelocity();
    b.preCom = pose.getOrigin();
    for (ColliderSlot* c : b.triggers)
      if (c->object) c->object->setWorldTransform(pose * c->local);
  }
}

void World::SyncWheels() {
  for (auto& wp : wheels_) {
    WheelSlot& w = *wp;
    if (!w.body) continue;
    WheelCollider& wc = *w.owner;
    Vector3 relPos;
    Quaternion relRot;
    RelativePose(wc.transform(), w.body->owner->transform(), relPos, relRot);
    const Vector3 top = relPos + relRot * (wc.transform().lossyScale() * wc.center);
    // Uses the slot's `com`, which SyncBodies may just have changed, so wheels are synced after
    // bodies.
    w.local = btTransform(ToBt(relRot), ToBt(top - w.body->com));
    auto safe = [&](float v, const char* what, bool infinityAllowed = false) {
      if (std::isnan(v) || (std::isinf(v) && !infinityAllowed)) {
        if (!w.warned)
          Log::Error("WheelCollider on '" + wc.gameObject().name() + "': " + what + " is not a finite number; using 0");
        w.warned = true;
        return 0.0f;
      }
      return v;
    };
    w.motor = safe(wc.motorTorque, "motorTorque");
    // Infinity is let through because UpdateWheels treats it as a locked wheel. A negative torque
    // counts as no brake.
    w.brake = std::max(0.0f, safe(wc.brakeTorque, "brakeTorque", true));
    w.steer = safe(wc.steerAngle, "steerAngle");
  }
}

void World::WriteBack() {
  for (auto& b : bodies_) {
    // Kinematic bodies follow their transforms, so there is nothing to write back for them.
    if (b->kinematic || !b->inWorld) continue;
    const btTransform& pose = b->body->getWorldTransform();
    const Quaternion q = FromBt(pose.getRotation());
    b->owner->transform().SetPositionAndRotation(FromBt(pose.getOrigin()) - q * b->com, q);
  }
  // Read back after all writes: a body under another body moves with it.
  for (auto& b : bodies_) {
    if (b->kinematic || !b->inWorld) continue;
    // SyncBodies compares these exactly. Going through a parent's transform can round the pose, so
    // storing the computed value instead could look like a move by code and teleport the body.
    b->pos = b->owner->transform().position();
    b->rot = b->owner->transform().rotation();
  }
}

void World::Step(float dt) {
  // Hinges are not counted, as they can attach to nothing without a body. Leftover events still
  // need a Step so that Dispatch can run.
  if (bodies_.empty() && colliders_.empty() && wheels_.empty() && events_.empty()) return;
  EnsureWorld();
  // Reparenting counts as a hierarchy change: look for moved owners only after one.
  if (const std::uint64_t hierarchy = ActiveRegistry::changes(); hierarchy != hierarchySeen_) {
    hierarchySeen_ = hierarchy;
    for (auto& c : colliders_)
      if (c && c->owner->transform().parent() != c->parent) ownersDirty_ = true;
    for (auto& w : wheels_)
      if (w->owner->transform().parent() != w->parent) ownersDirty_ = true;
  }
  if (ownersDirty_) ResolveOwners();
  SyncColliders();
  SyncBodies(dt);
  // The bodies have been rebuilt on their new shapes by now, so the old ones can be freed.
  retired_.clear();
  SyncWheels();
  SyncJoints();
  // With 0 substeps Bullet advances by exactly `dt` in a single step instead of dividing time
  // itself. The wheels run inside this call.
  world_->stepSimulation(dt, 0);
  WriteBack();
  world_->updateAabbs();  // ray casts until the next step see where bodies went
  // Runs after the write-back and the refreshed bounds, so pairs and events are handled with
  // transforms already at their new poses.
  FindPairs();
  Dispatch();
}

}  // namespace engine::physics_detail
