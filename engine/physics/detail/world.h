// The Bullet world behind the physics components. Private to engine/physics: only its
// .cpp files include this header (and with it Bullet).
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// Which kind of thing a Bullet collision object stands for (its user index).
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

// Broadphase groups; the masks in world.cpp say which pairs are tested.
enum Group : int {
  kStaticSolid = 1 << 6,
  kKinematicSolid = 1 << 7,
  kDynamicSolid = 1 << 8,
  kStaticTrigger = 1 << 9,
  kBodyTrigger = 1 << 10,     // a trigger on a body: meets only what moves
  kBodyTriggerAll = 1 << 11,  // one that meets static colliders too (meetsStatic)
};

struct ColliderSlot;
struct WheelSlot;
class World;

struct BodySlot {
  Rigidbody* owner = nullptr;
  std::uint32_t id = 0;
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderSlot*> solids;  // compound children, in order
  std::vector<ColliderSlot*> triggers;
  std::vector<WheelSlot*> wheels;
  bool inWorld = false;
  bool rebuild = true;  // shape or groups need building
  int generation = 0;   // counts rebuilds: joints made on an older frame are remade
  bool warned = false;
  // Settings as last given to Bullet.
  float mass = -1;
  bool kinematic = false;
  Vector3 com{0, 0, 0};
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  bool gravity = true;
  // Pose last written to (dynamic) or read from (kinematic) the transform.
  bool posed = false;
  Vector3 pos{0, 0, 0};
  Quaternion rot{1, 0, 0, 0};
  // Velocities before the step, for the relative velocity of new contacts.
  btVector3 preVelocity{0, 0, 0}, preAngular{0, 0, 0}, preCom{0, 0, 0};
  btVector3 pendingForce{0, 0, 0}, pendingTorque{0, 0, 0};
};

struct ColliderSlot {
  Collider* owner = nullptr;
  Transform* transform = nullptr;  // the owner's, kept: read for every collider every step
  std::uint32_t id = 0;
  std::size_t index = 0;        // its place in the world's list
  BodySlot* body = nullptr;     // null: static
  Transform* parent = nullptr;  // the parent when the owner was resolved
  bool dirty = true;            // the shape must be (re)built
  bool valid = false;           // the shape could be built
  // What the Bullet shape was built from.
  ColliderShape built;
  Vector3 scale{1, 1, 1};
  bool trigger = false;
  bool meetsStatic = false;
  Vector3 relPos{0, 0, 0};  // pose relative to the body's object (body colliders)
  Quaternion relRot{1, 0, 0, 0};
  std::unique_ptr<btCollisionShape> shape;
  // Own Bullet object for static colliders and triggers; null for a compound child.
  std::unique_ptr<btCollisionObject> object;
  btTransform local = btTransform::getIdentity();  // in the body's centre-of-mass frame
  // Static colliders: the object's pose last put into Bullet, and its transform's change
  // count then.
  std::uint32_t changes = 0;
  Vector3 pos{0, 0, 0};
  Quaternion rot{1, 0, 0, 0};
};

struct WheelSlot {
  WheelCollider* owner = nullptr;
  BodySlot* body = nullptr;
  Transform* parent = nullptr;
  btTransform local = btTransform::getIdentity();  // suspension top in the body's frame
  // Inputs made safe for the step.
  float motor = 0, brake = 0, steer = 0;
  bool warned = false;
  // State after the last step.
  bool grounded = false;
  float length = 0;  // metres from the suspension top to the wheel centre
  float omega = 0;   // radians per second about the axle
  float spin = 0;    // degrees
};

struct JointSlot {
  HingeJoint* owner = nullptr;
  std::unique_ptr<btHingeConstraint> constraint;
  BodySlot* a = nullptr;  // bodies the constraint was built on
  BodySlot* b = nullptr;
  int genA = 0, genB = 0;
  Rigidbody* connected = nullptr;  // connectedBody when built
  bool lost = false;               // the connected body went away: no constraint until it changes
  Vector3 anchor{0, 0, 0}, axis{0, 0, 0}, connectedAnchor{0, 0, 0};
  bool useLimits = false;
  float lo = 0, hi = 0;
  bool warned = false;
};

// What one step found touching for one pair of colliders.
struct Found {
  static constexpr std::size_t kMaxContacts = 4;
  std::pair<std::uint32_t, std::uint32_t> key;
  ColliderSlot* a = nullptr;  // the lower id
  ColliderSlot* b = nullptr;
  bool trigger = false;
  ContactPoint contacts[kMaxContacts];  // as seen from a
  std::size_t contactCount = 0;
  btVector3 impulse{0, 0, 0};  // on a
};

// One begun or ended contact or overlap, delivered after the step.
struct PairEvent {
  enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit } kind;
  std::pair<std::uint32_t, std::uint32_t> key;
  Ref<Collider> a, b;
  Ref<GameObject> bodyA, bodyB;  // the objects of their bodies, when they have one
  Collision forA, forB;          // solid contacts: what each side is told
};

struct Pair {
  Ref<Collider> a, b;
  Ref<GameObject> bodyA, bodyB;
  bool trigger = false;
  bool announced = false;  // the enter call was made; the exit call is owed
};

class World {
 public:
  static World& Get();

  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(WheelCollider& w);
  void Remove(WheelCollider& w);
  void Add(HingeJoint& j);
  void Remove(HingeJoint& j);

  // One fixed step: sync from transforms, simulate, write back, notify.
  void Step(float dt);
  // Empties the world without calls (runtime reset).
  void Clear();

  btDiscreteDynamicsWorld* bullet() { return world_.get(); }
  // The collider that a Bullet object (and compound child index) stands for, or null.
  static ColliderSlot* ColliderOf(const btCollisionObject* object, int childIndex);

  btVector3 gravity{0, -9.81f, 0};

  // Wheels of every body, at the start of Bullet's step, before gravity and contacts
  // are integrated (vehicle.cpp).
  static void WheelsTick(btDynamicsWorld* world, btScalar dt);
  void UpdateWheels(BodySlot& body, float dt);

 private:
  World();
  void EnsureWorld();
  // The nearest body in the world on `t`'s object or a parent.
  static BodySlot* FindBody(const Transform& t);
  void ResolveOwners();
  void SyncColliders();
  void SyncBodies(float dt);
  void SyncJoints();
  void SyncWheels();
  void BuildBody(BodySlot& b);
  void RemoveBodyFromWorld(BodySlot& b);
  void BuildStatic(ColliderSlot& c);
  void DropColliderObject(ColliderSlot& c);
  void DropJoint(JointSlot& j);
  void WriteBack();
  void FindPairs();
  void Dispatch();
  void EndPairsOf(std::uint32_t colliderId);
  using PairMap = std::map<std::pair<std::uint32_t, std::uint32_t>, Pair>;
  PairMap::iterator EndPair(PairMap::iterator it);
  void Detach(ColliderSlot& c);
  void Detach(WheelSlot& w);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<BodySlot>> bodies_;
  std::vector<std::unique_ptr<ColliderSlot>> colliders_;  // in the order they came; null: a hole
  std::size_t colliderHoles_ = 0;
  std::vector<std::unique_ptr<WheelSlot>> wheels_;
  std::vector<std::unique_ptr<JointSlot>> joints_;
  std::vector<std::unique_ptr<btCollisionShape>> retired_;  // replaced, still in a compound
  bool ownersDirty_ = false;
  std::uint64_t hierarchySeen_ = 0;  // ActiveRegistry::changes() when owners' parents were last compared
  std::uint32_t nextId_ = 1;

  PairMap pairs_;
  struct Touching {
    std::pair<std::uint32_t, std::uint32_t> key;
    ColliderSlot* a;
    ColliderSlot* b;
    bool swapped;
    const btManifoldPoint* point;
  };
  std::vector<Touching> touching_;  // scratch of FindPairs
  std::vector<Found> current_;
  std::vector<PairEvent> events_;
  bool dispatching_ = false;
};

}  // namespace engine::physics_detail
