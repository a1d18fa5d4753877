/*
 * Casts rays through small scenes and checks which collider they meet, how far away, and with
 * which transform and body. One fixture lays out a row of boxes on different layers for the mask
 * table and the malformed rays, while the remaining tests build their own scenes on the plain
 * physics fixture. Changes to transforms, sizes and parents are followed by Steps before the next
 * cast, because the assertions are about the world after it has taken them in.
 */
#include <limits>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

constexpr int kNear = 8, kFar = 9;

// Along +z from the origin: a trigger at 2, an "Ignore Raycast" box at 3, a box on layer
// 8 at 5 and one on layer 9 at 10 (all 1 m cubes).
class RaycastTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("Trigger", {0, 0, 2}, {1, 1, 1}, 0, false, true);
    Box("Ignored", {0, 0, 3}, {1, 1, 1}).layer(Layers::kIgnoreRaycast);
    Box("Near", {0, 0, 5}, {1, 1, 1}).layer(kNear);
    Box("Far", {0, 0, 10}, {1, 1, 1}).layer(kFar);
    Steps(1);
  }
};

struct RayCase {
  const char* name;
  LayerMask mask;
  float maxDistance;
  const char* expected;  // null: no hit
  // Measured to the near face, so a 1 m cube centred at 5 gives 4.5. Not compared when expected is
  // null.
  float distance;
};

class RayMaskTest : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayMaskTest, NearestHitOnTheMask) {
  const RayCase& c = GetParam();
  RaycastHit hit;
  const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask);
  // A mismatch ends the test here, since the fields of hit mean something only after a real hit.
  ASSERT_EQ(found, c.expected != nullptr);
  if (!found) return;
  EXPECT_EQ(hit.collider->name(), c.expected);
  EXPECT_EQ(hit.transform, &hit.collider->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
  // The ray runs along +z, so the face it meets looks back along -z.
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
// LayerMask{} selects all layers and LayerMask{0} selects none, hence Ignored at 3 - 0.5 = 2.5 in
// one case and a miss in the other. TooShort ends at 4.0, before Near's face at 4.5, and its mask
// passes over Ignored on the way.
INSTANTIATE_TEST_SUITE_P(Physics, RayMaskTest,
                         ::testing::Values(RayCase{"DefaultSkipsTriggerAndIgnoreRaycast",
                                                   Physics::kDefaultRaycastLayers, kInf, "Near", 4.5f},
                                           RayCase{"EverythingStillSkipsTrigger", LayerMask{}, kInf, "Ignored", 2.5f},
                                           RayCase{"MaskSkipsNear", LayerMask::Of({kFar}), kInf, "Far", 9.5f},
                                           RayCase{"TooShort", Physics::kDefaultRaycastLayers, 4.0f, nullptr, 0},
                                           RayCase{"EmptyMask", LayerMask{0}, kInf, nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, BadRaysFindNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Bad {
    Vector3 origin, direction;
    float distance;
  };
  // A good ray along +z would meet Near well within 100 m, so each miss comes from the one bad
  // value in its row: zero direction, NaN origin, infinite direction, negative length, NaN length.
  for (const Bad& b :
       {Bad{{0, 0, 0}, {0, 0, 0}, 100}, Bad{{nan, 0, 0}, {0, 0, 1}, 100}, Bad{{0, 0, 0}, {0, 0, kInf}, 100},
        Bad{{0, 0, 0}, {0, 0, 1}, -1}, Bad{{0, 0, 0}, {0, 0, 1}, nan}})
    EXPECT_FALSE(Physics::Raycast(b.origin, b.direction, b.distance));
}

TEST_F(PhysicsTest, RayNamesTheChildColliderOfACompoundBody) {
  // Without this the car would fall during the step and the distances below would be off.
  Physics::gravity(vec3::zero);
  GameObject& car = GameObject::Create("Car");
  car.AddComponent<Rigidbody>();
  for (int i = 0; i < 2; ++i) {
    GameObject& part = GameObject::Create(i == 0 ? "Cabin" : "Bumper");
    part.transform().SetParent(&car.transform(), false);
    part.transform().localPosition({0, 0, i == 0 ? 0.0f : 2.0f});
    part.AddComponent<BoxCollider>();
  }
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, hit));
  // The hit names the child that was struck, but its rigidbody is the one on the parent, which has
  // no collider of its own.
  EXPECT_EQ(hit.collider->name(), "Bumper");
  EXPECT_EQ(hit.rigidbody, car.GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "Cabin");
}

TEST_F(PhysicsTest, StaticColliderMovedByCodeMovesInTheWorld) {
  GameObject& wall = Box("Wall", {0, 0, 5}, {1, 1, 1});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
  wall.transform().position({10, 0, 5});
  Steps(1);
  // The old place must be empty too, or the collider would have been copied rather than moved.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // Resized too.
  wall.GetComponent<BoxCollider>()->size = {1, 1, 3};
  // With 3 m along z the near face sits at 5 - 1.5 = 3.5.
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
  // And carried by a parent that moves.
  GameObject& block = GameObject::Create("Block");
  wall.transform().SetParent(&block.transform());
  Steps(1);
  block.transform().position({0, 0, 20});
  Steps(1);
  // Only the parent was written to. The wall goes from z 5 to 25, and its near face to 25 - 1.5 =
  // 23.5.
  ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_NEAR(hit.distance, 23.5f, 1e-3f);
}

TEST_F(PhysicsTest, ColliderPutUnderABodyAfterItWasBuiltJoinsItAndLeavesItAgain) {
  Physics::gravity(vec3::zero);
  GameObject& wall = Box("Wall", {0, 0, 5}, {1, 1, 1});
  GameObject& car = Box("Car", {0, 0, 50}, {1, 1, 1}, 1);
  Steps(3);  // built as a static collider, then steps with nothing reparented
  const BoxCollider& box = *wall.GetComponent<BoxCollider>();
  ASSERT_EQ(box.attachedRigidbody(), nullptr);
  wall.transform().SetParent(&car.transform());
  Steps(1);
  EXPECT_EQ(box.attachedRigidbody(), car.GetComponent<Rigidbody>());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.rigidbody, car.GetComponent<Rigidbody>());
  wall.transform().SetParent(nullptr);
  Steps(1);
  // Leaving the parent must undo the attachment, so the wall is a static collider once more.
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace engine::testing
