// The car rig as the player drives it: on its wheels through a full-lock turn at the
// cap, a short stop when the gate closes, and no climbing of a wall.
#include <algorithm>
#include <cmath>

#include "support/vehicle_fixture.h"

namespace vehicle_testing {
namespace {

using engine::Vector3;

struct CapCase {
  float speed;       // catalogue rating
  float cap;         // m/s
  float stopMetres;  // at most, from the cap, once the gate closes
};
const CapCase kCaps[] = {{60, 9, 6}, {70, 10.5f, 8}, {100, 15, 15}};

TEST_F(VehicleTest, FullLockTurnAtTheCapStaysOnTheWheels) {
  for (const CapCase& c : kCaps) {
    for (float steer : {1.0f, -1.0f}) {
      SCOPED_TRACE(std::to_string(c.cap) + " m/s, steer " + std::to_string(steer));
      Fresh();
      PlayerCarRig rig = SettledCar(c.speed);
      Drive(0, 1);
      Steps(250);
      ASSERT_GT(Speed(rig), c.cap * 0.95f);
      Drive(steer, 1);
      float lowestUp = 1, highest = 0, turned = 0;
      Vector3 heading = rig.root->transform().forward();
      for (int i = 0; i < 400; ++i) {
        Steps(1);
        const engine::Transform& t = rig.root->transform();
        lowestUp = std::min(lowestUp, t.up().y);
        highest = std::max(highest, t.position().y);
        turned += std::abs(engine::DeltaAngle(engine::Heading(heading), engine::Heading(t.forward())));
        heading = t.forward();
      }
      EXPECT_GT(lowestUp, 0.9f);  // leans a little at most
      EXPECT_LT(highest, 0.5f);
      EXPECT_GT(turned, 180.0f);  // it does turn, more than half a circle in 8 s
      EXPECT_LE(Speed(rig), c.cap + 0.3f);
    }
  }
}

TEST_F(VehicleTest, ClosedGateStopsTheCarWithinAFewMetresStraight) {
  for (const CapCase& c : kCaps) {
    SCOPED_TRACE(std::to_string(c.cap) + " m/s");
    Fresh();
    PlayerCarRig rig = SettledCar(c.speed);
    Drive(0.3f, 1);
    Steps(20);
    Drive(0, 1);
    Steps(250);
    ASSERT_GT(Speed(rig), c.cap * 0.95f);
    const Vector3 from = rig.root->transform().position();
    const Vector3 heading = rig.root->transform().forward();
    InputManager::IS_LOOP_INPUT = false;
    int frames = 0;
    while (Speed(rig) > 0.05f && frames < 500) {
      Steps(1);
      ++frames;
    }
    EXPECT_LT(frames, 500) << "still rolling at " << Speed(rig);
    const Vector3 to = rig.root->transform().position();
    EXPECT_LT(glm::length(to - from), c.stopMetres);
    EXPECT_GT(glm::dot(rig.root->transform().forward(), heading), 0.98f);  // no spin
    EXPECT_GT(rig.root->transform().up().y, 0.98f);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(rig.wheels[i]->steerAngle, 0.0f, 0.01f);
    // And it stays put.
    Steps(50);
    EXPECT_LT(glm::length(rig.root->transform().position() - to), 0.05f);
  }
}

TEST_F(VehicleTest, DrivingIntoAWallDoesNotClimbIt) {
  for (const CapCase& c : kCaps) {
    SCOPED_TRACE(std::to_string(c.cap) + " m/s");
    Fresh();
    PlayerCarRig rig = SettledCar(c.speed);
    Box("Untagged", {0, 2, 40}, {20, 4, 1});
    Drive(0, 1);
    float highest = 0, lowestUp = 1;
    for (int i = 0; i < 600; ++i) {
      Steps(1);
      highest = std::max(highest, rig.root->transform().position().y);
      lowestUp = std::min(lowestUp, rig.root->transform().up().y);
    }
    EXPECT_LT(highest, 0.6f);
    EXPECT_GT(lowestUp, 0.8f);
    EXPECT_LT(rig.root->transform().position().z, 40.0f);  // still in front of it
  }
}

}  // namespace
}  // namespace vehicle_testing
