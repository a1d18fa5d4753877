// How the player's car answers the keys, for each car of the catalogue on a flat ground:
// the time from rest to 2 m/s at full throttle, and the time from letting go of a full
// steering key (held 0.3 s at 5 m/s) until the car runs straight again: front wheels
// under 1 degree and the yaw rate under 2 degrees a second. Goals: 0.5 s and 0.25 s.
// And how it slides along a wall it drives into at 45 degrees.
// Counters are in seconds of game time, one fixed step a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "game/vehicle/car_rig.h"

namespace {

using namespace engine;

constexpr float kStep = Time::kFixedStep;
constexpr float kGiveUp = 5;  // seconds: a figure this large means "never"

struct Car {
  std::string name;
  float speed = 60;
};

std::vector<Car> Catalogue() {
  std::ifstream in(std::string(ERRAND_ASSETS_DIR) + "/city/gameplay.json");
  const nlohmann::json j = nlohmann::json::parse(in);
  std::vector<Car> cars;
  for (const auto& c : j.at("catalogue")) cars.push_back({c.at("name").get<std::string>(), c.at("speed").get<float>()});
  return cars;
}

PlayerCarRig Build(float speed) {
  Runtime::Reset();
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().position({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {2000, 1, 2000};
  PlayerCarRig rig = BuildPlayerCar({0, 0, 0}, IdentityRotation(), {1, 0, 0, 1}, speed);
  Input::SetAxisOverride("Horizontal", 0);
  Input::SetAxisOverride("Vertical", 0);
  Runtime::StepFrames(50, kStep);  // settle on the suspension
  return rig;
}

float Speed(const PlayerCarRig& rig) { return glm::length(rig.body->velocity()); }

// Seconds from full throttle at rest until the car moves at 2 m/s.
float RestTo2(float speed) {
  PlayerCarRig rig = Build(speed);
  Input::SetAxisOverride("Vertical", 1);
  float t = 0;
  while (Speed(rig) < 2 && t < kGiveUp) {
    Runtime::Step(kStep);
    t += kStep;
  }
  return t;
}

// Seconds from releasing a full right key until the car runs straight.
float SteerReturn(float speed) {
  PlayerCarRig rig = Build(speed);
  Input::SetAxisOverride("Vertical", 1);
  for (float t = 0; Speed(rig) < 5 && t < kGiveUp; t += kStep) Runtime::Step(kStep);
  Input::SetAxisOverride("Vertical", 0.3f);
  Input::SetAxisOverride("Horizontal", 1);
  Runtime::StepFrames(static_cast<int>(0.3f / kStep), kStep);
  Input::SetAxisOverride("Horizontal", 0);
  float t = 0;
  auto straight = [&] {
    const float yawRate = std::abs(glm::degrees(rig.body->angularVelocity().y));
    return std::abs(rig.wheels[0]->steerAngle) < 1 && std::abs(rig.wheels[1]->steerAngle) < 1 && yawRate < 2;
  };
  while (!straight() && t < kGiveUp) {
    Runtime::Step(kStep);
    t += kStep;
  }
  return t;
}

// Metres per second along a wall met at 45 degrees at full throttle, 4 s after setting off
// 20 m from it: a car that slides along is near its cap, one that catches near 0.
float WallSlide(float speed) {
  PlayerCarRig rig = Build(speed);
  GameObject& wall = GameObject::Create("Wall");
  wall.transform().position({3, 1, 0});
  wall.AddComponent<BoxCollider>().size = {1, 2, 200};
  rig.root->transform().SetPositionAndRotation({0, 0.05f, -20}, FromEuler({0, 45, 0}));
  Input::SetAxisOverride("Vertical", 1);
  Runtime::StepFrames(200, kStep);
  return rig.body->velocity().z;
}

void BM_Handling(benchmark::State& state, const Car& car) {
  float to2 = 0, ret = 0;
  for (auto _ : state) {
    to2 = RestTo2(car.speed);
    ret = SteerReturn(car.speed);
  }
  state.counters["rest_to_2ms_s"] = to2;
  state.counters["steer_return_s"] = ret;
  state.counters["wall_slide_ms"] = WallSlide(car.speed);
  Input::ClearAxisOverride("Horizontal");
  Input::ClearAxisOverride("Vertical");
  Runtime::Reset();
}

[[maybe_unused]] const bool registered = [] {
  for (const Car& car : Catalogue())
    benchmark::RegisterBenchmark(("BM_Handling/" + car.name).c_str(), BM_Handling, car)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
