/*
 * Checks the engine's rotation helpers against hand-worked directions, then the Transform
 * hierarchy built on them. The hierarchy tests parent objects to one another and compare world
 * values with worked numbers, or with a second chain built from the same local values. World
 * values are kept between reads, so the order of reading, changing and reading again is what the
 * chain test turns on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "engine/core/game_object.h"
#include "support/engine_test_fixture.h"
#include "support/expect_near.h"

namespace engine {
namespace {

using testing::ExpectNear;

TEST(MathTest, EulerConventionAndRoundTrip) {
  ExpectNear(FromEuler({0, 90, 0}) * vec3::forward, vec3::right);  // +90 about y: +z -> +x
  ExpectNear(FromEuler({90, 0, 0}) * vec3::forward, -vec3::up);    // pitch down
  ExpectNear(FromEuler({0, 0, 90}) * vec3::right, vec3::up);
  // Each triple must come back in the form given: 270 and 350 rather than -90 and -10, and (80,
  // 200, 0) rather than (100, 20, 180), which is the same rotation.
  const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 200, 0}, {0, 0, 0}};
  for (const Vector3& e : cases) ExpectNear(ToEuler(FromEuler(e)), e, 1e-2f);
}

TEST(MathTest, HeadingAndLookRotation) {
  // Headings are degrees in the ground plane, counted from +x towards +z.
  EXPECT_NEAR(Heading(vec3::right), 0, 1e-5);
  EXPECT_NEAR(Heading(vec3::forward), 90, 1e-5);
  // The sign is dropped because straight back along x may come out as 180 or -180.
  EXPECT_NEAR(std::abs(Heading(-vec3::right)), 180, 1e-5);
  const Quaternion q = LookRotation({1, 1, 0});  // roll dropped: right stays level
  ExpectNear(q * vec3::forward, glm::normalize(Vector3(1, 1, 0)));
  EXPECT_NEAR((q * vec3::right).y, 0, 1e-5);
  // The shorter signed way round: 350 to 10 crosses zero and gives 20, not -340.
  EXPECT_NEAR(DeltaAngle(350, 10), 20, 1e-5);
  EXPECT_NEAR(DeltaAngle(10, 350), -20, 1e-5);
}

using TransformTest = testing::EngineTest;

TEST_F(TransformTest, WorldAndLocalFollowTheParent) {
  Transform& parent = GameObject::Create("p").transform();
  Transform& child = GameObject::Create("c").transform();
  parent.position({10, 0, 0});
  parent.eulerAngles({0, 90, 0});
  parent.localScale({2, 2, 2});
  child.SetParent(&parent, false);
  child.localPosition({0, 0, 1});
  // The local point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by 10, giving
  // x = 12.
  ExpectNear(child.position(), {12, 0, 0});
  ExpectNear(child.forward(), vec3::right);
  // Re-parenting keeps the world pose by default.
  child.SetParent(nullptr);
  ExpectNear(child.position(), {12, 0, 0});
  // With no parent left to scale it, the child takes the factor 2 into its own local scale.
  ExpectNear(child.localScale(), {2, 2, 2});
  child.SetParent(&parent);
  ExpectNear(child.localPosition(), {0, 0, 1});
  ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});
  EXPECT_EQ(parent.Find("c"), &child);
  child.SetParent(&child);  // a cycle is refused
  EXPECT_EQ(child.parent(), &parent);
}

// The world values kept by a transform follow every change above it: after each change
// to a chain whose values were all read, they equal those of a chain built afresh with
// the same local values.
TEST_F(TransformTest, KeptWorldPoseFollowsEveryChangeAbove) {
  struct Chain {
    Transform *top, *mid, *low;
  };
  // Builds a three-level chain, with default local values when `like` is null and otherwise with
  // copies of that chain's local values. The copy is parented in full, whatever the parents in
  // `like` are.
  auto make = [](const Chain* like) {
    Chain c{&GameObject::Create("top").transform(), &GameObject::Create("mid").transform(),
            &GameObject::Create("low").transform()};
    c.mid->SetParent(c.top, false);
    c.low->SetParent(c.mid, false);
    Transform* from[] = {like ? like->top : nullptr, like ? like->mid : nullptr, like ? like->low : nullptr};
    Transform* to[] = {c.top, c.mid, c.low};
    for (int i = 0; i < 3; ++i) {
      to[i]->localPosition(from[i] ? from[i]->localPosition() : Vector3(1, 2, 3));
      to[i]->localRotation(from[i] ? from[i]->localRotation() : FromEuler({10, 20, 30}));
      to[i]->localScale(from[i] ? from[i]->localScale() : Vector3(1.5f));
    }
    return c;
  };
  // A stale value is off by far more than rounding (copying a rotation normalises it again).
  auto read = [](const Transform& t) {
    // All four getters are called so that each world value has been worked out before a change can
    // make it stale.
    return std::tuple(t.position(), t.rotation(), t.lossyScale(), t.localToWorldMatrix());
  };
  auto expectSame = [](const Transform& a, const Transform& b) {
    ExpectNear(a.position(), b.position());
    // A quaternion and its negative are the same rotation, so a dot product of -1 counts as equal
    // too.
    EXPECT_NEAR(std::abs(glm::dot(a.rotation(), b.rotation())), 1.0f, 1e-5f);
    ExpectNear(a.lossyScale(), b.lossyScale());
    for (int col = 0; col < 4; ++col)
      ExpectNear(Vector3(a.localToWorldMatrix()[col]), Vector3(b.localToWorldMatrix()[col]));
  };
  // The changes run in this order on one chain and add up, so a new entry starts from the pose the
  // earlier ones left.
  const std::pair<const char*, std::function<void(Chain&)>> changes[] = {
      {"top moved",
       [](Chain& c) {
         c.top->position({5, 0, -2});
       }},
      {"top turned",
       [](Chain& c) {
         c.top->Rotate({0, 45, 0});
       }},
      {"top scaled",
       [](Chain& c) {
         c.top->localScale({2, 1, 2});
       }},
      {"mid moved locally",
       [](Chain& c) {
         c.mid->localPosition({0, 4, 0});
       }},
      {"mid turned in the world",
       [](Chain& c) {
         c.mid->rotation(FromEuler({0, 0, 90}));
       }},
      {"low looks somewhere", [](Chain& c) { c.low->LookAt(Vector3(7, 1, 7)); }},
      {"mid moved twice unread",
       [](Chain& c) {
         // The second change comes from a level higher up while the values made stale by the first
         // are still unread.
         c.mid->Translate({1, 0, 0});
         c.top->Translate({0, 0, 1});
       }},
      {"mid to the top's place", [](Chain& c) { c.mid->SetParent(nullptr); }},
  };
  Chain kept = make(nullptr);
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    for (Transform* t : {kept.top, kept.mid, kept.low}) read(*t);
    const std::uint32_t before = kept.low->changeCount();
    change(kept);
    // The count on the lowest transform must move for a change at any level, even for the
    // detaching, which keeps the world pose.
    EXPECT_NE(kept.low->changeCount(), before);
    Chain fresh = make(&kept);
    // The copied local values of a detached mid are already relative to the world, so `false`
    // leaves them as they are.
    if (!kept.mid->parent()) fresh.mid->SetParent(nullptr, false);
    expectSame(*kept.low, *fresh.low);
    expectSame(*kept.mid, *fresh.mid);
    // Joins the chain again so that an entry added after the detaching would still have a top
    // above it.
    if (!kept.mid->parent()) kept.mid->SetParent(kept.top, false);
  }
}

TEST_F(TransformTest, LookAtAndRotate) {
  Transform& t = GameObject::Create("t").transform();
  t.LookAt(Vector3(0, 0, -5));
  ExpectNear(t.forward(), {0, 0, -1});
  // Clears the half turn left by LookAt; the two turns of 45 below then add up to 90 from zero.
  t.rotation(IdentityRotation());
  t.Rotate({0, 45, 0});
  t.Rotate({0, 45, 0});
  ExpectNear(t.eulerAngles(), {0, 90, 0}, 1e-3f);
}

}  // namespace
}  // namespace engine
