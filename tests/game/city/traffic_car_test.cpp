// Traffic: cars along closed paths in the physics step, start delays in real time,
// traffic IDs that stop and start together, and the end of all traffic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/city/car_taxi_interable.h"
#include "game/city/traffic_car.h"
#include "game/vehicle/car_rig.h"

namespace {

using city_testing::CityTest;

// A closed 10 m square: 40 m round, starting at the origin toward +x.
engine::Path Square() { return engine::Path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true); }

struct Car {
  int id = 0;
  float speed = 10;
  int delay = 0;
  float distance = 0;
};

class TrafficTest : public CityTest {
 protected:
  // A traffic driver over one car per entry, all on the square, set up at the next frame.
  TrafficCar& Traffic(const std::vector<Car>& cars) {
    engine::GameObject& go = engine::GameObject::Create("TrafficCar");
    go.SetActive(false);
    TrafficCar& traffic = go.AddComponent<TrafficCar>();
    for (std::size_t i = 0; i < cars.size(); ++i) {
      engine::GameObject& car = engine::GameObject::Create("Car" + std::to_string(i));
      car.transform().position({50, 0, 50});  // away from the path until set up
      CarInTraffic record;
      record.ID = cars[i].id;
      record.Car_Transform = engine::Ref<engine::Transform>(&car.transform());
      record.speed_Car = cars[i].speed;
      record.Time_Delay_Start_Delay = cars[i].delay;
      record.distanceTravelled = cars[i].distance;
      record.Path_Creator = Square();
      traffic.Array_Car_In_Traffic.push_back(record);
    }
    go.SetActive(true);
    return traffic;
  }
  static engine::Vector3 At(const TrafficCar& t, std::size_t i) {
    return t.Array_Car_In_Traffic[i].Car_Transform->position();
  }
  static CarTaxiInterable& Trigger(int id) {
    auto& marker = engine::GameObject::Create("Trigger").AddComponent<CarTaxiInterable>();
    marker.ID = id;
    return marker;
  }
};

// Each car stands where its path and distance say, facing along the path.
void ExpectOnPath(const CarInTraffic& car) {
  const engine::Vector3 expected = car.Path_Creator.PointAt(car.distanceTravelled);
  EXPECT_LT(glm::length(car.Car_Transform->position() - expected), 1e-3f);
  EXPECT_GT(glm::dot(car.Car_Transform->forward(), car.Path_Creator.DirectionAt(car.distanceTravelled)), 0.999f);
}

TEST_F(TrafficTest, CarsRunTheirPathsAfterTheirDelaysAndWrapAtTheEnd) {
  struct Case {
    const char* name;
    Car car;
    float waitSeconds;    // stepped before looking
    float expectedAlong;  // metres along the path, before wrapping
  };
  const Case cases[] = {
      {"moves at its speed", {0, 10, 0, 0}, 1.0f, 10},
      {"wraps past the end of the path", {0, 10, 0, 0}, 4.5f, 45},
      {"stands at the start during its delay", {0, 10, 2, 15}, 1.5f, 0},
      {"then jumps to its own distance and goes on", {0, 10, 2, 15}, 3.0f, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    TrafficCar& traffic = Traffic({c.car});
    Seconds(c.waitSeconds);
    const CarInTraffic& car = traffic.Array_Car_In_Traffic[0];
    // The start comes two frames after set-up: the delayed call counts from the next frame.
    const float slack = 3 * c.car.speed * city_testing::kFrame;
    if (c.expectedAlong > 0) {
      EXPECT_NEAR(car.distanceTravelled, c.expectedAlong, slack);
    }
    const engine::Vector3 expected = Square().PointAt(c.expectedAlong);
    EXPECT_LT(glm::length(At(traffic, 0) - expected), slack);
    if (c.expectedAlong > 0) ExpectOnPath(car);
  }
}

TEST_F(TrafficTest, CarsOfOneIdStopAndStartTogether) {
  TrafficCar& traffic = Traffic({{1, 5}, {1, 8}, {2, 6}});
  CarTaxiInterable& trigger = Trigger(1);
  const std::vector<CarInTraffic>& cars = traffic.Array_Car_In_Traffic;
  Seconds(0.5f);
  const engine::Vector3 first = At(traffic, 0), second = At(traffic, 1);
  const float along[] = {cars[0].distanceTravelled, cars[1].distanceTravelled, cars[2].distanceTravelled};
  trigger.DeactiveCarTraffic();
  Seconds(1);
  EXPECT_EQ(At(traffic, 0), first);
  EXPECT_EQ(At(traffic, 1), second);
  EXPECT_NEAR(cars[2].distanceTravelled - along[2], 6, 0.01f);  // another ID drives on
  trigger.ActiveCarTraffic();
  Seconds(1);
  EXPECT_NEAR(cars[0].distanceTravelled - along[0], 5, 0.01f);
  EXPECT_NEAR(cars[1].distanceTravelled - along[1], 8, 0.01f);
}

TEST_F(TrafficTest, StartDelayCountsRealTimeAndOverridesATriggerEnteredBeforeIt) {
  for (float scale : {1.0f, 0.25f}) {
    SCOPED_TRACE(scale);
    Fresh();
    engine::Time::timeScale(scale);
    TrafficCar& traffic = Traffic({{3, 10, 2}});
    CarTaxiInterable& trigger = Trigger(3);
    Seconds(0.5f);
    trigger.DeactiveCarTraffic();  // the player's car stands in the trigger
    Seconds(1.4f);
    EXPECT_FALSE(traffic.Array_Car_In_Traffic[0].IS_TRAVEL);
    EXPECT_EQ(At(traffic, 0), engine::Vector3(0, 0, 0));
    Seconds(0.2f);  // two real seconds after the start
    EXPECT_TRUE(traffic.Array_Car_In_Traffic[0].IS_TRAVEL);
    const float along = traffic.Array_Car_In_Traffic[0].distanceTravelled;
    Seconds(1);
    // Scaled time: the fixed steps, each 0.2 m at this speed, come every 1 / scale frames.
    EXPECT_NEAR(traffic.Array_Car_In_Traffic[0].distanceTravelled - along, 10 * scale, 0.21f);
    engine::Time::timeScale(1);
  }
}

TEST_F(TrafficTest, NothingMovesAfterTheTrafficIsDisabled) {
  TrafficCar& traffic = Traffic({{1, 10}, {2, 10, 1}});
  Seconds(0.5f);
  traffic.DisableTrafficCar();
  Seconds(0.1f);
  const engine::Vector3 first = At(traffic, 0), second = At(traffic, 1);
  Trigger(1).ActiveCarTraffic();
  Seconds(2);  // the second car's delay runs out meanwhile
  EXPECT_EQ(At(traffic, 0), first);
  EXPECT_EQ(At(traffic, 1), second);
  EXPECT_TRUE(traffic.Array_Car_In_Traffic[1].IS_TRAVEL);
}

// What the player's car does to a trigger it enters and leaves.
TEST_F(TrafficTest, TheTriggerStopsAndStartsItsCars) {
  TrafficCar& traffic = Traffic({{4, 10}});
  CarTaxiInterable& trigger = Trigger(4);
  Seconds(0.2f);
  trigger.DeactiveCarTraffic();
  EXPECT_FALSE(traffic.Array_Car_In_Traffic[0].IS_TRAVEL);
  trigger.ActiveCarTraffic();
  EXPECT_TRUE(traffic.Array_Car_In_Traffic[0].IS_TRAVEL);
}

// The traffic car template on a real world: the player's car driven into its trigger
// stops it, and driving out lets it go.
TEST_F(TrafficTest, PlayerCarInTheTemplatesTriggerHoldsTheTraffic) {
  engine::GameObject& ground = engine::GameObject::Create("Ground");
  ground.transform().position({0, -0.5f, 0});
  ground.AddComponent<engine::BoxCollider>().size = {400, 1, 400};
  const PlayerCarRig rig = BuildPlayerCar({0, 0, -30}, engine::IdentityRotation(), {0.8f, 0.1f, 0.1f, 1}, 60);

  engine::GameObject& go = engine::GameObject::Create("TrafficCar");
  go.SetActive(false);
  TrafficCar& traffic = go.AddComponent<TrafficCar>();
  engine::GameObject& car = engine::Instantiate(engine::Template::Load("traffic_car"));
  car.GetComponentInChildren<CarTaxiInterable>()->ID = 7;
  CarInTraffic record;
  record.ID = 7;
  record.Car_Transform = engine::Ref<engine::Transform>(&car.transform());
  record.speed_Car = 2;
  record.Path_Creator = engine::Path({{-20, 0, 0}, {20, 0, 0}}, true);  // along x, facing +x
  traffic.Array_Car_In_Traffic.push_back(record);
  go.SetActive(true);
  Seconds(1);
  ASSERT_TRUE(traffic.Array_Car_In_Traffic[0].IS_TRAVEL);

  // Put the player's car in front of the traffic car, inside its trigger.
  engine::GameObject* playerObject = rig.root;
  const engine::Vector3 ahead = car.transform().position() + car.transform().forward() * 5.0f;
  playerObject->transform().position(ahead + engine::Vector3(0, 0.3f, 0));
  Seconds(0.2f);
  EXPECT_FALSE(traffic.Array_Car_In_Traffic[0].IS_TRAVEL);
  const engine::Vector3 held = car.transform().position();
  Seconds(0.5f);
  EXPECT_EQ(car.transform().position(), held);

  playerObject->transform().position({0, 0.3f, -30});
  Seconds(0.2f);
  EXPECT_TRUE(traffic.Array_Car_In_Traffic[0].IS_TRAVEL);
}

}  // namespace

// A traffic car the player's car stands in front of waits a little, then steps round it
// and drives on without touching it; with the street blocked wall to wall it stands.
TEST_F(TrafficTest, TrafficBlockedByThePlayerGoesRoundWithoutTouchingIt) {
  struct Case {
    const char* name;
    float playerSide;  // metres right of the traffic car's path; the player faces the same way
    bool wall;         // a parked broken car beside the player bars the other side too
    bool passes;
  };
  const Case cases[] = {
      {"parked square in its lane", 0, false, true},
      {"parked half across to the right", 1.0f, false, true},
      {"street barred both sides", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    engine::GameObject& ground = engine::GameObject::Create("Ground");
    ground.transform().position({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {400, 1, 400};
    // The traffic car runs along +x at z = 0; once it drives, the player's car parks 6 m
    // ahead of it, in its trigger, facing the same way.
    const PlayerCarRig rig = BuildPlayerCar({0, 0.05f, -40}, engine::FromEuler({0, 90, 0}), {0.8f, 0.1f, 0.1f, 1}, 60);
    engine::GameObject& go = engine::GameObject::Create("TrafficCar");
    go.SetActive(false);
    TrafficCar& traffic = go.AddComponent<TrafficCar>();
    engine::GameObject& car = engine::Instantiate(engine::Template::Load("traffic_car"));
    car.GetComponentInChildren<CarTaxiInterable>()->ID = 7;
    CarInTraffic record;
    record.ID = 7;
    record.Car_Transform = engine::Ref<engine::Transform>(&car.transform());
    record.speed_Car = 6;
    record.Path_Creator = engine::Path({{0, 0, 0}, {60, 0, 0}, {60, 0, 30}, {0, 0, 30}}, true);
    traffic.Array_Car_In_Traffic.push_back(record);
    go.SetActive(true);
    Seconds(0.3f);
    const CarInTraffic& runs = traffic.Array_Car_In_Traffic[0];
    ASSERT_TRUE(runs.IS_TRAVEL);
    const float ahead = car.transform().position().x + 6;
    rig.root->transform().position({ahead, 0.05f, -c.playerSide});
    if (c.wall)
      for (float z : {-3.2f, 3.2f}) {
        engine::GameObject& bad = engine::Instantiate(engine::Template::Load("bad_car"));
        bad.transform().SetPositionAndRotation({ahead, 0, z}, engine::FromEuler({0, 90, 0}));
      }
    Seconds(0.2f);
    EXPECT_FALSE(runs.IS_TRAVEL);  // held
    const float heldAt = runs.distanceTravelled;
    Seconds(CarInTraffic::kBlockedWait - 1);
    EXPECT_NEAR(runs.distanceTravelled, heldAt, 0.01f);  // waits a little first
    const engine::Vector3 parked = rig.body->position();
    float passedAfter = -1, nearest = 1e9f;
    for (float t = 0; t < 10 && passedAfter < 0; t += city_testing::kFrame) {
      Seconds(city_testing::kFrame);
      const engine::Vector3 d = car.transform().position() - rig.body->position();
      nearest = std::min(nearest, std::max(std::abs(d.x) - 4.0f, std::abs(d.z) - 1.8f));
      if (car.transform().position().x > parked.x + 6) passedAfter = t;
    }
    EXPECT_LT(glm::length(rig.body->position() - parked), 0.05f);  // never pushed
    EXPECT_GT(nearest, 0.1f);                                      // never touched
    if (c.passes) {
      EXPECT_GE(passedAfter, 0) << "still behind the player's car";
      EXPECT_LT(passedAfter, 8);
      Seconds(3);  // past: back in its lane, driving freely
      EXPECT_TRUE(runs.IS_TRAVEL);
      EXPECT_NEAR(runs.SideStep(), 0, 0.01f);
    } else {
      EXPECT_LT(passedAfter, 0) << "drove through a barred street";
    }
  }
}
