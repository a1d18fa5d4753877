// Begun and ended contacts and overlaps, found in Bullet's manifolds after each step and
// delivered to the behaviours of both sides.
#include <algorithm>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/world.h"

namespace engine::physics_detail {

namespace {

// A manifold point closer than this counts as touching (metres).
constexpr float kTouching = 0.01f;

// Null for a static collider, which has no body.
GameObject* BodyObject(const ColliderSlot& c) { return c.body ? &c.body->owner->gameObject() : nullptr; }

// Velocity of the collider's body at a point, before the step (dynamic) or during it
// (kinematic); zero for static colliders.
btVector3 PointVelocity(const ColliderSlot& c, const btVector3& point) {
  if (!c.body || !c.body->body) return {0, 0, 0};
  const BodySlot& b = *c.body;
  // Bullet wants the offset from the centre of mass here, not a world position.
  if (b.kinematic) return b.body->getVelocityInLocalPoint(point - b.body->getCenterOfMassPosition());
  // Linear velocity plus the turning part, from values saved before the solver changed them.
  // Turning at (0, 0, 2) with an offset of (1, 0, 0) adds (0, 2, 0).
  return b.preVelocity + b.preAngular.cross(point - b.preCom);
}

// Found holds normals and impulse as side A feels them, so side B gets both with the sign flipped.
Collision Describe(const ColliderSlot& self, const ColliderSlot& other, const Found& f, bool selfIsA) {
  Collision out;
  out.collider = other.owner;
  out.rigidbody = other.body ? other.body->owner : nullptr;
  out.gameObject = other.body ? &other.body->owner->gameObject() : &other.owner->gameObject();
  out.transform = &out.gameObject->transform();
  const float sign = selfIsA ? 1.0f : -1.0f;
  out.impulse = FromBt(f.impulse) * sign;
  for (std::size_t i = 0; i < f.contactCount; ++i) {
    const ContactPoint& p = f.contacts[i];
    ContactPoint q = p;
    q.normal = p.normal * sign;
    q.thisCollider = self.owner;
    q.otherCollider = other.owner;
    out.contacts.push_back(q);
  }
  if (f.contactCount) {
    const btVector3 at = ToBt(f.contacts[0].point);
    out.relativeVelocity = FromBt(PointVelocity(self, at) - PointVelocity(other, at));
  }
  return out;
}

// Both Collision records start empty. FindPairs fills them for a collision enter and Dispatch for
// a collision exit; trigger events leave them unused.
PairEvent MakeEvent(PairEvent::Kind kind, std::pair<std::uint32_t, std::uint32_t> key, const Pair& p) {
  PairEvent e{kind, key, p.a, p.b, p.bodyA, p.bodyB, {}, {}};
  return e;
}

}  // namespace

// Gathers the touching points, groups them by pair into current_, then compares that with pairs_
// from earlier steps: pairs no longer found are ended first, and new ones are added with an enter
// event. Nothing is delivered here; the events wait for Dispatch.
void World::FindPairs() {
  // The touching points of this step, by pair; sorted stably so that each pair's points
  // keep Bullet's order. Both lists keep their capacity from step to step.
  touching_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Manifolds also keep points whose surfaces are still apart, so the distance has to be
      // checked.
      if (pt.getDistance() > kTouching) continue;
      ColliderSlot* c0 = ColliderOf(m->getBody0(), pt.m_index0);
      ColliderSlot* c1 = ColliderOf(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // The smaller id goes first, so a pair has one key whichever way round Bullet reports it.
      // Ids 7 and 3 give the key (3, 7) with swapped set.
      const bool swapped = c0->id > c1->id;
      touching_.push_back(
          {{swapped ? c1->id : c0->id, swapped ? c0->id : c1->id}, swapped ? c1 : c0, swapped ? c0 : c1, swapped, &pt});
    }
  }
  std::stable_sort(touching_.begin(), touching_.end(),
                   [](const Touching& x, const Touching& y) { return x.key < y.key; });
  current_.clear();
  for (const Touching& t : touching_) {
    // Sorting put equal keys side by side, so a change of key starts the next pair. It also leaves
    // current_ in key order, which the binary search below relies on.
    if (current_.empty() || current_.back().key != t.key) {
      Found& f = current_.emplace_back();
      f.key = t.key;
      f.a = t.a;
      f.b = t.b;
      f.trigger = t.a->trigger || t.b->trigger;
    }
    Found& f = current_.back();
    if (f.trigger) continue;
    const btManifoldPoint& pt = *t.point;
    // Bullet's normal points from body 1 toward body 0.
    const btVector3 towardA = t.swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
    // Every point adds to the impulse, also those past kMaxContacts that are left out of the
    // contact list.
    f.impulse += towardA * pt.getAppliedImpulse();
    if (f.contactCount < Found::kMaxContacts) {
      ContactPoint& cp = f.contacts[f.contactCount++];
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = FromBt(towardA);
      cp.separation = pt.getDistance();
    }
  }
  auto lookup = [this](const std::pair<std::uint32_t, std::uint32_t>& key) -> const Found* {
    auto at = std::lower_bound(current_.begin(), current_.end(), key,
                               [](const Found& f, const auto& k) { return f.key < k; });
    return at != current_.end() && at->key == key ? &*at : nullptr;
  };

  for (auto it = pairs_.begin(); it != pairs_.end();) {
    const Found* found = lookup(it->first);
    // If isTrigger changed while the two still touch, the pair ends under its old kind and begins
    // again below under the new one.
    if (found && found->trigger == it->second.trigger) {
      ++it;
      continue;
    }
    it = EndPair(it);
  }
  for (const Found& f : current_) {
    const auto& key = f.key;
    if (pairs_.count(key)) continue;
    Pair p{f.a->owner, f.b->owner, BodyObject(*f.a), BodyObject(*f.b), f.trigger, false};
    PairEvent e = MakeEvent(f.trigger ? PairEvent::Kind::TriggerEnter : PairEvent::Kind::CollisionEnter, key, p);
    if (!f.trigger) {
      // Described now, while the manifold data and saved velocities belong to this step; current_
      // is rebuilt by the next call.
      e.forA = Describe(*f.a, *f.b, f, true);
      e.forB = Describe(*f.b, *f.a, f, false);
    }
    pairs_.emplace(key, std::move(p));
    events_.push_back(std::move(e));
  }
}

// Ends every pair that has this collider id on either side, continuing from the iterator EndPair
// returns because the erased one is invalid.
void World::EndPairsOf(std::uint32_t id) {
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.first != id && it->first.second != id) {
      ++it;
      continue;
    }
    it = EndPair(it);
  }
}

// Forgets the pair, with an exit event when its enter was announced.
World::PairMap::iterator World::EndPair(PairMap::iterator it) {
  // Without an announced enter there is no exit either; Dispatch skips the queued enter when it
  // finds the pair gone.
  if (it->second.announced)
    events_.push_back(MakeEvent(it->second.trigger ? PairEvent::Kind::TriggerExit : PairEvent::Kind::CollisionExit,
                                it->first, it->second));
  return pairs_.erase(it);
}

namespace {

// Calls one side: every behaviour on the collider's object and on its body's object.
void Deliver(const PairEvent& e, const Ref<Collider>& self, const Ref<Collider>& other,
             const Ref<GameObject>& bodyObject, const Collision& collision) {
  Collider* me = self.get();
  if (!me || !other) return;
  // Targets are collected as refs before any call, because a callback may add or destroy
  // components while the list is being walked.
  std::vector<Ref<Behaviour>> targets;
  auto collect = [&](GameObject& go) {
    for (auto& c : go.components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) targets.emplace_back(b);
  };
  GameObject* own = &me->gameObject();
  collect(*own);
  // A collider on the body's own object would otherwise be told twice.
  if (GameObject* body = bodyObject.get(); body && body != own) collect(*body);
  for (auto& ref : targets) {
    Behaviour* b = ref.get();
    Collider* them = other.get();
    // Checked again before each call, since an earlier callback may have destroyed or disabled
    // this behaviour or destroyed the other collider.
    if (!b || !them || !b->isActiveAndEnabled()) continue;
    try {
      switch (e.kind) {
        case PairEvent::Kind::CollisionEnter: b->OnCollisionEnter(collision); break;
        case PairEvent::Kind::CollisionExit: b->OnCollisionExit(collision); break;
        case PairEvent::Kind::TriggerEnter: b->OnTriggerEnter(*them); break;
        case PairEvent::Kind::TriggerExit: b->OnTriggerExit(*them); break;
      }
    } catch (const std::exception& ex) {
      // The failure stays with one behaviour; the remaining targets are still called.
      Log::Error(std::string("Physics notification failed: ") + ex.what());
    }
  }
}

// What an exit tells a side: who the other was, nothing about contact points.
Collision Farewell(const Ref<Collider>& other, const Ref<GameObject>& otherBody) {
  Collision c;
  c.collider = other.get();
  GameObject* body = otherBody.get();
  // Looked up through the object, because a collider that has left the world no longer leads to
  // its body.
  c.rigidbody = body ? body->GetComponent<Rigidbody>() : nullptr;
  c.gameObject = body ? body : (c.collider ? &c.collider->gameObject() : nullptr);
  c.transform = c.gameObject ? &c.gameObject->transform() : nullptr;
  return c;
}

}  // namespace

void World::Dispatch() {
  // A nested call returns at once; the outer loop reaches whatever events were added meanwhile.
  if (dispatching_) return;
  dispatching_ = true;
  // Callbacks may switch colliders off, which appends their exits here.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    // A copy, because a callback can append to events_ and move its storage.
    PairEvent e = events_[i];
    if (!e.a || !e.b) continue;
    const bool enter = e.kind == PairEvent::Kind::CollisionEnter || e.kind == PairEvent::Kind::TriggerEnter;
    if (enter) {
      auto it = pairs_.find(e.key);
      if (it == pairs_.end()) continue;  // ended before it could be announced
      // Set before delivery, so that a callback which switches one of the colliders off gets the
      // matching exit queued.
      it->second.announced = true;
    } else if (e.kind == PairEvent::Kind::CollisionExit) {
      // Filled in at delivery, so the pointers reflect what still exists now and not when the exit
      // was queued.
      e.forA = Farewell(e.b, e.bodyB);
      e.forB = Farewell(e.a, e.bodyA);
    }
    Deliver(e, e.a, e.b, e.bodyA, e.forA);
    Deliver(e, e.b, e.a, e.bodyB, e.forB);
  }
  events_.clear();
  dispatching_ = false;
}

}  // namespace engine::physics_detail
