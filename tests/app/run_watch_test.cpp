// The run watch on a real physics world: a car standing in front of the gameplay camera
// is seen; a wall between them or a camera turned away hides it for as long as that
// lasts; and the box test that counts a towed car riding into the car.
#include <gtest/gtest.h>

#include "app/run_watch.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/session/manager_object_gameplay.h"
#include "game/vehicle/camera_follow.h"

namespace {

using engine::Vector3;

class RunWatchTest : public ::testing::Test {
 protected:
  // Builds the scene from the ground up and adds the watch last, when the car is already
  // registered with the manager and the camera already aimed at it.
  void SetUp() override {
    engine::Runtime::Reset();
    engine::GameObject& ground = engine::GameObject::Create("Ground");
    // The slab is 1 m thick, so a centre at -0.5 puts its top at height 0.
    ground.transform().position({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {100, 1, 100};
    car = &engine::GameObject::Create("Car");
    auto& box = car->AddComponent<engine::BoxCollider>();
    // With its centre at 0.8 and a height of 0.9, the box spans 0.35 to 1.25 m, clear of the
    // ground.
    box.size = {1.8f, 0.9f, 4};
    box.center = {0, 0.8f, 0};
    // Kinematic, so gravity does not move the car while the frames are counted.
    car->AddComponent<engine::Rigidbody>().isKinematic = true;
    ManagerObjectGameplay::INSTANCE()->Car_Transform = engine::Ref<engine::Transform>(&car->transform());
    camera = &engine::GameObject::Create("Camera");
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<CameraFollow>().target = engine::Ref<engine::Transform>(&car->transform());
    camera->transform().position({0, 4, -9});
    camera->transform().LookAt({0, 0.8f, 0}, engine::vec3::up);
    watch = &engine::GameObject::Create("Run Watch").AddComponent<app::RunWatch>();
  }
  void TearDown() override { engine::Runtime::Reset(); }
  // Adding a half before the cut to int rounds to the nearest step: 0.6 s gives 30 steps of 0.02 s
  // even if the float quotient falls just under 30.
  static void Seconds(float s) { engine::Runtime::StepFrames(static_cast<int>(s / 0.02f + 0.5f), 0.02f); }

  engine::GameObject* car = nullptr;
  engine::GameObject* camera = nullptr;
  app::RunWatch* watch = nullptr;
};

TEST_F(RunWatchTest, TheLongestStretchTheCarCannotBeSeen) {
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(watch->hiddenLongest, 0) << "in plain sight";

  engine::GameObject& wall = engine::GameObject::Create("Wall");
  // The line of sight falls from 4 m at z = -9 to 0.8 m at z = 0, so it is 2.4 m high here, well
  // inside a wall that reaches from 0 to 6 m.
  wall.transform().position({0, 3, -4.5f});
  wall.AddComponent<engine::BoxCollider>().size = {8, 6, 0.5f};
  Seconds(0.6f);
  EXPECT_NEAR(watch->hiddenLongest, 0.6f, 0.05f) << "behind a wall";
  engine::Runtime::Destroy(wall);
  Seconds(0.5f);
  EXPECT_NEAR(watch->hiddenLongest, 0.6f, 0.05f) << "seen again: the stretch is kept";

  // From z = -9 this looks towards z = -20, straight away from the car. The new stretch of 1.0 s
  // replaces the 0.6 s before it; adding the two up would give 1.6.
  camera->transform().LookAt({0, 4, -20}, engine::vec3::up);
  Seconds(1.0f);
  EXPECT_NEAR(watch->hiddenLongest, 1.0f, 0.05f) << "outside the view";
}

TEST(RunWatchBoxes, OverlapOfTurnedBoxes) {
  const engine::Quaternion straight = engine::IdentityRotation();
  const engine::Quaternion turned = engine::FromEuler({0, 45, 0});
  // Half the car's size on each axis. Two straight boxes therefore meet within 4 m end to end and
  // 1.8 m side by side. Turned by 45 degrees, a box reaches (0.9 + 2) x 0.707 = 2.05 m along z, so
  // it needs 4.05 m: 4.3 is clear and 3.2 is not.
  const Vector3 car{0.9f, 0.45f, 2};
  struct Case {
    const char* name;
    Vector3 at;
    engine::Quaternion rotation;
    bool overlap;
  } cases[] = {{"end to end with a gap", {0, 0, 4.2f}, straight, false},
               {"end into end", {0, 0, 3.5f}, straight, true},
               {"turned, its corner short of the bumper", {0, 0, 4.3f}, turned, false},
               {"turned, its corner into the bumper", {0, 0, 3.2f}, turned, true},
               {"side by side", {1.9f, 0, 0}, straight, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::Overlap({{0, 0, 0}, straight, car}, {c.at, c.rotation, car}), c.overlap);
  }
}

}  // namespace
