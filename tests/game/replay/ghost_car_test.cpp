// The ghost: a translucent copy of the car's looks with nothing solid, driving the kept
// track on the level's clock from the mission's start, and gone a little after its end.
#include "game/replay/ghost_car.h"

#include "support/level_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"

namespace game_testing {
namespace {

class GhostCarTest : public LevelTest {
 protected:
  // The fixture's car with a body, a collider and two painted parts.
  void BuildCar() {
    Build();
    car->AddComponent<engine::Rigidbody>();
    car->AddComponent<engine::BoxCollider>();
    for (const char* name : {"Body", "Roof"}) {
      engine::GameObject& part = engine::GameObject::Create(name);
      part.transform().SetParent(&car->transform(), false);
      part.transform().localPosition({0, name[0] == 'R' ? 1.5f : 0.5f, 0.2f});
      auto& r = part.AddComponent<engine::MeshRenderer>();
      r.size = {2, 1, 4};
    }
  }
};

TEST_F(GhostCarTest, CopiesTheLooksAndNothingSolid) {
  BuildCar();
  GhostCar* ghost = GhostCar::Create(*car, {{0, 0, 0, 0}});
  ASSERT_NE(ghost, nullptr);
  const auto looks = ghost->gameObject().GetComponentsInChildren<engine::MeshRenderer>();
  ASSERT_EQ(looks.size(), 2u);
  for (const engine::MeshRenderer* r : looks) {
    EXPECT_TRUE(r->material.transparent);
    EXPECT_LT(r->material.color.a, 1);
    EXPECT_EQ(r->size, engine::Vector3(2, 1, 4));
  }
  EXPECT_TRUE(ghost->gameObject().GetComponentsInChildren<engine::Collider>().empty());
  EXPECT_TRUE(ghost->gameObject().GetComponentsInChildren<engine::Rigidbody>().empty());
  EXPECT_EQ(GhostCar::Create(*car, {}), nullptr) << "no track, no ghost";
}

TEST_F(GhostCarTest, PosesBetweenTheTrackPoints) {
  GhostCar ghostTrack;
  ghostTrack.Track = {{0, 0, 0, 350}, {2, 0, 4, 10}, {2, 0, 8, 10}};
  const struct {
    float seconds;
    replay::Pose expected;
  } cases[] = {
      {-1, {0, 0, 0, 350}},                        // before the start: the start
      {replay::kTrackStep / 2, {1, 0, 2, 360}},    // halfway, turning through north
      {replay::kTrackStep * 1.5f, {2, 0, 6, 10}},  // the next step
      {replay::kTrackStep * 10, {2, 0, 8, 10}},    // after the end: the end
  };
  for (const auto& c : cases) {
    const replay::Pose p = ghostTrack.PoseAt(c.seconds);
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.seconds;
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << c.seconds;
    EXPECT_NEAR(engine::DeltaAngle(p.heading, c.expected.heading), 0, 1e-3f) << c.seconds;
  }
}

TEST_F(GhostCarTest, DrivesOnTheLevelClockFromTheMissionStartAndGoesAfterItsEnd) {
  BuildCar();
  std::vector<replay::Pose> track;
  for (int i = 0; i < 11; ++i) track.push_back({0, 0, static_cast<float>(i), 0});  // 5 m/s for 2 s
  GhostCar* ghost = GhostCar::Create(*car, track);
  ASSERT_NE(ghost, nullptr);
  engine::Runtime::StepFrames(30);
  EXPECT_FLOAT_EQ(ghost->transform().position().z, 0) << "waits for the mission";
  controller->IS_START_UPDATE_GAME = true;
  engine::Runtime::StepFrames(61);
  EXPECT_NEAR(ghost->transform().position().z, 5, 0.01f) << "a second into the run";
  engine::Runtime::StepFrames(60 + 60 * static_cast<int>(GhostCar::kLinger) + 2);
  EXPECT_FALSE(ghost->gameObject().activeSelf());
}

}  // namespace
}  // namespace game_testing
