#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine_test_fixture.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerConventionAndRoundTrip) {
  ExpectNear(FromEuler({0, 90, 0}) * vec3::forward, vec3::right);  // +90 about y: +z -> +x
  ExpectNear(FromEuler({90, 0, 0}) * vec3::forward, -vec3::up);   // pitch down
  ExpectNear(FromEuler({0, 0, 90}) * vec3::right, vec3::up);
  const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 200, 0}, {0, 0, 0}};
  for (const Vector3& e : cases) ExpectNear(ToEuler(FromEuler(e)), e, 1e-2f);
}

TEST(MathTest, HeadingAndLookRotation) {
  EXPECT_NEAR(Heading(vec3::right), 0, 1e-5);
  EXPECT_NEAR(Heading(vec3::forward), 90, 1e-5);
  EXPECT_NEAR(std::abs(Heading(-vec3::right)), 180, 1e-5);
  const Quaternion q = LookRotation({1, 1, 0});  // roll dropped: right stays level
  ExpectNear(q * vec3::forward, glm::normalize(Vector3(1, 1, 0)));
  EXPECT_NEAR((q * vec3::right).y, 0, 1e-5);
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
  ExpectNear(child.position(), {12, 0, 0});
  ExpectNear(child.forward(), vec3::right);
  // Re-parenting keeps the world pose by default.
  child.SetParent(nullptr);
  ExpectNear(child.position(), {12, 0, 0});
  ExpectNear(child.localScale(), {2, 2, 2});
  child.SetParent(&parent);
  ExpectNear(child.localPosition(), {0, 0, 1});
  ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});
  EXPECT_EQ(parent.Find("c"), &child);
  child.SetParent(&child);  // a cycle is refused
  EXPECT_EQ(child.parent(), &parent);
}

TEST_F(TransformTest, LookAtAndRotate) {
  Transform& t = GameObject::Create("t").transform();
  t.LookAt(Vector3(0, 0, -5));
  ExpectNear(t.forward(), {0, 0, -1});
  t.rotation(IdentityRotation());
  t.Rotate({0, 45, 0});
  t.Rotate({0, 45, 0});
  ExpectNear(t.eulerAngles(), {0, 90, 0}, 1e-3f);
}

}  // namespace
}  // namespace engine
