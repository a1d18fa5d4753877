// The player's car against the city builder's own street solids in a real Bullet world:
// a front corner that clips a lamp post or a building's corner turns the car aside and it
// drives on, one touch costs one hit, and a kerb is climbed down as easily as up.
#include <algorithm>
#include <cmath>

#include "support/vehicle_fixture.h"
#include "game/vehicle/car_health.h"
#include "tools/city-build/city_layout.h"
#include "tools/city-build/street_solids.h"

namespace {

using engine::Vector3;
using vehicle_testing::VehicleTest;

class StreetSolidsTest : public VehicleTest {
 protected:
  // The car coming at its cap, turned `yaw` degrees toward +x, its front right corner
  // running `into` metres of its width into the obstacle 40 m ahead: the share of its
  // speed it keeps (least over the pass) with the throttle held and the wheel straight.
  float Graze(float speed, bool post, float yaw, float into) {
    PlayerCarRig rig = SettledCar(speed);
    const Vector3 ahead{std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))};
    const Vector3 right{ahead.z, 0, -ahead.x};
    const Vector3 corner = ahead * 40.0f + right * (0.9f - into);
    if (post) {
      engine::GameObject& lamp = engine::GameObject::Create("Lamp");
      lamp.transform().position(corner + right * 0.15f);
      city_build::LampPostSolid(lamp);
    } else {
      Box("", corner + Vector3(3, 3, 3), {6, 6, 6});  // its (-x, -z) corner on the path
    }
    rig.root->transform().SetPositionAndRotation({0, 0.05f, 0}, engine::FromEuler({0, yaw, 0}));
    Drive(0, 1);
    float before = 0, least = 1000;
    for (int i = 0; i < 500 && glm::dot(rig.body->position(), ahead) < 46; ++i) {
      Steps(1);
      const float along = glm::dot(rig.body->position(), ahead);
      if (along < 34)
        before = glm::dot(rig.body->velocity(), ahead);
      else
        least = std::min(least, Speed(rig));
    }
    return before > 0 ? least / before : 0;
  }

  // Seconds from rest, the bumper 0.5 m from a block's kerb line and square onto it, at
  // `throttle`, until all four wheels are over it; 5 if never.
  float Kerb(bool up, float throttle) {
    PlayerCarRig rig = SettledCar(60);
    engine::GameObject& block = engine::GameObject::Create("Block");
    block.transform().position({0, 0, 20});
    city_build::KerbSolid(block, 200, 40);  // its kerb line on z = 0
    const float dir = up ? 1 : -1;
    rig.root->transform().SetPositionAndRotation({0, up ? 0.05f : city_build::kKerbHeight + 0.05f, -dir * 2.5f},
                                                 engine::FromEuler({0, up ? 0.0f : 180.0f, 0}));
    Drive(0, 0);
    Steps(25);
    Drive(0, throttle);
    float t = 0;
    for (; dir * rig.body->position().z < 1.8f && t < 5; t += kStep) Steps(1);
    return t;
  }
};

TEST_F(StreetSolidsTest, AFrontCornerThatClipsAPostOrABuildingTurnsAsideAndDrivesOn) {
  // A sharp-cornered body stopped dead on every one of these (kept 0 to 3 %). A light
  // graze (0.15 m in) keeps most of the speed. At the top speed (100) the rounded body
  // with its turn rate uncapped spun out on the post and the light corner (kept 0).
  struct Case {
    float speed;  // catalogue scale: caps of 9, 10.5 and 15 m/s
    bool post;
    float yaw, into;
  } cases[] = {{60, true, 0, 0.3f},  {60, true, 15, 0.3f},  {60, false, 0, 0.3f},  {60, false, 15, 0.3f},
               {70, true, 0, 0.3f},  {70, true, 15, 0.3f},  {70, false, 0, 0.3f},  {70, false, 15, 0.3f},
               {60, true, 0, 0.15f}, {60, false, 0, 0.15f}, {70, true, 0, 0.15f},  {70, false, 0, 0.15f},
               {100, true, 0, 0.3f}, {100, true, 15, 0.3f}, {100, true, 0, 0.15f}, {100, false, 0, 0.15f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.post ? "post" : "corner") + " at " + std::to_string(c.yaw) + " degrees, " +
                 std::to_string(c.into) + " m in, speed " + std::to_string(c.speed));
    Fresh();
    EXPECT_GT(Graze(c.speed, c.post, c.yaw, c.into), c.into < 0.2f ? 0.6f : 0.3f);
  }
}

TEST_F(StreetSolidsTest, OneTouchOfAnObstacleCostsOneHitWhicheverPartsOfTheBodyMeetIt) {
  // Square into a wall: the front box and both corner balls meet it at once, one touch.
  PlayerCarRig rig = SettledCar(60);
  Box(CarCollision::kTagLose, {0, 1, 20}, {20, 2, 1});
  Drive(0, 1);
  Steps(250);
  EXPECT_EQ(rig.health->m_Current_Health, 200 - CarHealth::kLoseHitDamage);
}

TEST_F(StreetSolidsTest, AKerbIsClimbedDownAsEasilyAsUp) {
  for (float throttle : {1.0f, 0.2f}) {
    SCOPED_TRACE("throttle " + std::to_string(throttle));
    Fresh();
    const float up = Kerb(true, throttle);
    Fresh();
    const float down = Kerb(false, throttle);
    EXPECT_LT(up, throttle == 1 ? 2.0f : 4.0f);
    EXPECT_LT(down, throttle == 1 ? 2.0f : 4.0f);
    EXPECT_NEAR(down, up, 0.25f * up);
  }
}

}  // namespace
