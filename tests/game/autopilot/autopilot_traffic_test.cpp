// The autopilot among pedestrians and traffic, in the small city on a real Bullet world:
// a pedestrian crossing the street in front of it, or a traffic car passing through the
// crossing ahead, makes it slow and stand until the way is clear; then it goes on and
// wins, having struck nothing.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_file.h"
#include "errand_city_fixture.h"
#include "game/city/car_taxi_interable.h"
#include "game/city/people_walking.h"
#include "game/city/traffic_car.h"
#include "game/city/traffic_people_point.h"
#include "game/vehicle/car_health.h"

namespace autopilot_testing {
namespace {

using engine::Vector3;
using game_testing::LevelSpec;

class AutopilotTrafficTest : public ErrandCityTest {
 protected:
  // A pedestrian crossing the start street at z = 35, back and forth at 1.2 m/s.
  static void CrossingPedestrian() {
    engine::GameObject& go = engine::GameObject::Create("TrafficPeoplePoint");
    go.SetActive(false);
    SequencePointWalking route;
    auto point = [](const Vector3& at) {
      engine::GameObject& p = engine::GameObject::Create("WayPoint");
      p.transform().position(at);
      return engine::Ref<engine::Transform>(&p.transform());
    };
    route.Point_Create = point({-6, 0, 35});
    for (float x : {6.0f, -6.0f, 6.0f, -6.0f}) route.Array_Way_Point_Walking.push_back(point({x, 0, 35}));
    route.Time_Move = 10;
    route.Time_Rotate = 0.5f;
    go.AddComponent<TrafficPeoplePoint>().Array_Sequence_Point_Walking.push_back(route);
    go.SetActive(true);
  }

  // A traffic car along the first cross street (z = 48, toward +x), timed to pass
  // through the crossing as the autopilot comes up to it.
  static void CrossingTraffic() {
    engine::GameObject& go = engine::GameObject::Create("TrafficCar");
    go.SetActive(false);
    engine::GameObject& car = engine::Instantiate(engine::Template::Load("traffic_car"));
    car.GetComponentInChildren<CarTaxiInterable>()->ID = 1;
    CarInTraffic record;
    record.ID = 1;
    record.Car_Transform = engine::Ref<engine::Transform>(&car.transform());
    record.speed_Car = 6;
    record.distanceTravelled = 24;
    record.Path_Creator = engine::Path({{-60, 0, 48}, {160, 0, 48}, {160, 0, 52}, {-60, 0, 52}}, true);
    go.AddComponent<TrafficCar>().Array_Car_In_Traffic.push_back(record);
    go.SetActive(true);
  }
};

TEST_F(AutopilotTrafficTest, StandsForWhatCrossesInFrontAndGoesOnAfter) {
  struct Case {
    std::string name;
    void (*dress)();
    float crossingZ;  // where it crosses the start street
  };
  const Case cases[] = {
      {"a pedestrian crossing", &CrossingPedestrian, 35},
      {"a traffic car through the crossing", &CrossingTraffic, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    BuildErrandCity(LevelSpec{"Level_1", {{{2, 0, 90}, 0}}, {QUESTMODE::roadrace}, 120, {2, 0, 10}}, {}, c.dress);
    bool stood = false;
    DriveUntilWon(60, [&] {
      const Vector3 at = rig.root->transform().position();
      const float speed = glm::length(rig.body->velocity());
      // Standing short of the crossing while it is in the way.
      if (speed < 0.3f && at.z < c.crossingZ - 3 && at.z > c.crossingZ - 12) stood = true;
    });
    ASSERT_EQ(wins, 1) << "car at " << rig.root->transform().position().x << ", " << rig.root->transform().position().z;
    EXPECT_TRUE(stood) << "never stood for it";
    EXPECT_EQ(losses, 0);
    for (PeopleWalking* p : engine::FindObjectsOfType<PeopleWalking>()) EXPECT_FALSE(p->struck());
    EXPECT_FLOAT_EQ(rig.health->m_Current_Health, rig.health->m_Max_Health) << "hit something";
  }
}

}  // namespace
}  // namespace autopilot_testing
