// The tow hitch on the car rig: a broken car hooked from wherever it stood hangs on the
// rope through a turn; let go while it is pulled, it stands frozen exactly where it is
// put with the last segment on it; bad hooks and releases are told and harm nothing.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/active_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_file.h"
#include "game/city/bad_car.h"
#include "game/city/hinge_joint_day.h"
#include "game/city/spawner.h"
#include "support/vehicle_fixture.h"

namespace vehicle_testing {
namespace {

class CarHelperTest : public VehicleTest {
 protected:
  // The car rig on the ground, a spawner with the rope templates and one broken car.
  void Scene() {
    engine::Assets::root(ERRAND_ASSETS_DIR);
    rig = SettledCar();
    spawner = &engine::GameObject::Create("Spawner").AddComponent<Spawner>();
    spawner->Template_Bad_Car = engine::Template::Load("bad_car");
    spawner->Template_Day_1 = engine::Template::Load("rope_day_1");
    spawner->Template_Day_2 = engine::Template::Load("rope_day_2");
    spawner->Template_Day_3 = engine::Template::Load("rope_day_3");
    bad = spawner->Create_Bad_Car({15, 0, 10}, engine::FromEuler({0, 45, 0}));
    Steps(10);
  }
  static std::size_t Segments() { return engine::FindObjectsOfType<HingeJointDay>().size(); }

 public:  // the cases of a table act on the scene
  PlayerCarRig rig;
  Spawner* spawner = nullptr;
  BadCar* bad = nullptr;
};

TEST_F(CarHelperTest, ABrokenCarLetGoWhilePulledStandsExactlyWhereItIsPut) {
  Scene();
  CarHelper& hitch = *rig.hitch;
  hitch.Lay_Xe_Hu(bad->_Rigidbody.get());
  EXPECT_LT(glm::length(bad->transform().position() - hitch.Position_Diem_Moc_Xe()), 1e-4f);
  EXPECT_GT(glm::dot(bad->transform().forward(), rig.root->transform().forward()), 0.9999f);
  EXPECT_EQ(Segments(), 3u);

  // Through a left turn the rope keeps it behind the car.
  Drive(-0.6f, 1);
  for (int f = 0; f < 200; ++f) {
    Steps(1);
    ASSERT_LT(glm::length(bad->transform().position() - rig.root->transform().position()), 9.0f) << "frame " << f;
  }
  EXPECT_GT(glm::length(bad->transform().position() - hitch.Position_Diem_Moc_Xe()), 0.0f);
  EXPECT_GT(glm::length(bad->_Rigidbody->velocity()), 1.0f) << "pulled when let go";

  const engine::Vector3 point{-30, 0, 40};
  const engine::Vector3 facing = glm::normalize(engine::Vector3{-1, 0, 1});
  engine::Ref<engine::GameObject> segment3(&hitch.day3_Backward->gameObject());
  rig.controller->Take_MaxVelocity_Of_Car(2);
  hitch.Tha_Xe_Hu(point, facing);
  EXPECT_FLOAT_EQ(rig.controller->MaxVelocityVariable, rig.controller->MaxVelocityConst);
  EXPECT_TRUE(bad->_Rigidbody->isKinematic);
  Drive(0, 1);  // the car drives away
  for (int f = 0; f < 100; ++f) {
    Steps(1);
    ASSERT_LT(glm::length(bad->transform().position() - point), 1e-5f) << "frame " << f;
    ASSERT_GT(glm::dot(bad->transform().forward(), facing), 0.99999f) << "frame " << f;
  }
  EXPECT_EQ(Segments(), 1u) << "segments 1 and 2 are gone";
  ASSERT_TRUE(segment3);
  EXPECT_EQ(hitch.day3_Backward->connectedBody.get(), bad->_Rigidbody.get());
  EXPECT_LT(glm::length(segment3->transform().position() - point), 4.0f) << "hangs on the broken car";
}

// Braking hard from the top speed, then backing up, the truck never has the broken car
// ride into it: their boxes (4 m long each) stay clear, and the broken car stays upright.
TEST_F(CarHelperTest, BrakingOrBackingUpNeverRamsTheBrokenCarIntoTheCar) {
  Scene();
  rig.hitch->Lay_Xe_Hu(bad->_Rigidbody.get());
  Drive(0, 1);
  Steps(150);  // at the cap
  for (const float throttle : {0.0f, -1.0f}) {
    SCOPED_TRACE(throttle == 0 ? "braking" : "backing up");
    Drive(0, throttle);
    float nearest = 1e9f, roll = 0;
    for (int f = 0; f < 200; ++f) {
      Steps(1);
      nearest = std::min(nearest, glm::length(bad->transform().position() - rig.root->transform().position()));
      roll = std::max(roll, glm::degrees(std::asin(std::min(1.0f, std::abs(bad->transform().right().y)))));
    }
    EXPECT_GT(nearest, 4.6f);
    EXPECT_LT(roll, 30.0f);
  }
}

// Backing up into a wall until the broken car, jammed between it and the car, stops
// them both (straight back or on part lock, so the rope folds), then driving off: the car
// is free at once and the broken car comes along.
TEST_F(CarHelperTest, JammedBetweenAWallAndTheBrokenCarTheCarDrivesOffFree) {
  for (const float steer : {0.0f, -0.4f, -0.3f, 0.3f, 0.4f}) {  // (at 0.5 either way it circles clear of the wall)
    SCOPED_TRACE("steering " + std::to_string(steer));
    Fresh();
    Scene();
    rig.hitch->Lay_Xe_Hu(bad->_Rigidbody.get());
    Box("", {0, 1, -10.5f}, {60, 2, 1});  // just behind the broken car's tail
    Drive(steer, -1);
    float still = 0;
    for (int f = 0; f < 400 && still < 0.5f; ++f) {
      Steps(1);
      still = Speed(rig) < 0.3f ? still + kStep : 0;
    }
    // Most of these stop against the wall; straight back, the slippery broken car may
    // instead be pushed aside along it and fold out of the way, which jams nothing either.
    const engine::Vector3 jammed = rig.root->transform().position();
    const engine::Vector3 badJammed = bad->transform().position();
    Drive(0, 1);
    float t = 0;
    for (; t < 5 && glm::length(rig.root->transform().position() - jammed) < 3; t += kStep) Steps(1);
    EXPECT_LT(t, 1.5f) << "the car is wedged";  // from rest, 3 m takes about 1.1 s
    Steps(150);
    EXPECT_GT(glm::length(bad->transform().position() - badJammed), 3.0f) << "the broken car stayed behind";
    EXPECT_LT(glm::length(bad->transform().position() - rig.root->transform().position()), 9.0f);
  }
}

TEST_F(CarHelperTest, BadHooksAndReleasesAreToldAndHarmNothing) {
  struct Case {
    const char* name;
    std::function<void(CarHelperTest&)> act;
    const char* error;
    bool placed;  // the broken car was put on the hook point
  };
  const Case cases[] = {
      {"hook without a body", [](CarHelperTest& t) { t.rig.hitch->Lay_Xe_Hu(nullptr); },
       "CarHelper: Lay_Xe_Hu without a broken car's body; nothing is hooked", false},
      {"hook without the second segment's template",
       [](CarHelperTest& t) {
         t.spawner->Template_Day_2 = engine::Template();
         t.rig.hitch->Lay_Xe_Hu(t.bad->_Rigidbody.get());
       },
       "CarHelper: the tow rope cannot be made; the broken car is not tied", true},
      {"hook without rope points",
       [](CarHelperTest& t) {
         t.rig.hitch->Point_Day_3.reset();
         t.rig.hitch->Lay_Xe_Hu(t.bad->_Rigidbody.get());
       },
       "CarHelper: the tow rope cannot be made; the broken car is not tied", true},
      {"release with nothing hooked",
       [](CarHelperTest& t) {
         t.rig.controller->Take_MaxVelocity_Of_Car(2);
         t.rig.hitch->Tha_Xe_Hu({0, 0, 50}, {1, 0, 0});
       },
       "CarHelper: Tha_Xe_Hu with no broken car on the hitch", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Scene();
    const engine::Vector3 before = bad->transform().position();
    engine::Log::Capture log;
    c.act(*this);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    Steps(2);
    EXPECT_EQ(Segments(), 0u) << "no loose segment is left";
    EXPECT_FALSE(rig.hitch->day1_Foward || rig.hitch->day2_Foward || rig.hitch->day3_Backward);
    EXPECT_FLOAT_EQ(rig.controller->MaxVelocityVariable, rig.controller->MaxVelocityConst);
    const engine::Vector3 now = bad->transform().position();
    if (c.placed)
      EXPECT_LT(glm::length(now - rig.hitch->Position_Diem_Moc_Xe()), 0.2f);
    else
      EXPECT_LT(glm::length(now - before), 0.05f);
  }
}

}  // namespace
}  // namespace vehicle_testing
