// How the player's car answers the keys, for each car of the catalogue on a flat ground:
// the time from rest to 2 m/s at full throttle, and the time from letting go of a full
// steering key (held 0.3 s at 5 m/s) until the car runs straight again: front wheels
// under 1 degree and the yaw rate under 2 degrees a second. Goals: 0.5 s and 0.25 s.
// And how it meets the street: sliding along a wall it drives into at 45 degrees, the
// speed it keeps when its front corner clips a lamp post or a building's corner, and the
// time and the least throttle to climb up a kerb and down again (the city builder's own
// kerb and post solids).
// Turning: the heading a 0.3 s tap of a steering key turns at 3 m/s (goal: enough to aim
// with, about 10 degrees or more), the radius of a full-lock circle at 3 m/s, and the turn
// rate on full lock at the car's cap (which should stay where it was: no easier to race).
// Corners: runs through a crossing of the city builder's blocks (kerbs, corner lamps, a
// tower at each corner lot), turning left and right as a person on the keys would: the
// key held 0.6 to 2 s, from early to late, then straight on at full throttle; with and
// without a broken car on the tow rope. Counted: runs in which the car wedged (pressed
// on but stood still for 2 s) and runs that did not reach the new street within 12 s.
// Counters are in seconds of game time, one fixed step a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/core/scene_file.h"
#include "engine/physics/collider.h"
#include "game/city/bad_car.h"
#include "game/city/spawner.h"
#include "game/vehicle/car_rig.h"
#include "tools/city-build/city_layout.h"
#include "tools/city-build/street_solids.h"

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
  Input::ClearAxisOverride("Horizontal");  // the key itself, with its ramp
  Input::SimulateKey(KeyCode::RightArrow, true);
  Runtime::StepFrames(static_cast<int>(0.3f / kStep), kStep);
  Input::SimulateKey(KeyCode::RightArrow, false);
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

// Degrees the heading turns for a 0.3 s tap of the right key at 3 m/s, counted until the
// car runs straight again.
float TapTurn(float speed) {
  PlayerCarRig rig = Build(speed);
  Input::SetAxisOverride("Vertical", 1);
  for (float t = 0; Speed(rig) < 3 && t < kGiveUp; t += kStep) Runtime::Step(kStep);
  Input::SetAxisOverride("Vertical", 0.3f);
  Input::ClearAxisOverride("Horizontal");
  const Vector3 before = rig.body->transform().forward();
  Input::SimulateKey(KeyCode::RightArrow, true);
  Runtime::StepFrames(static_cast<int>(0.3f / kStep), kStep);
  Input::SimulateKey(KeyCode::RightArrow, false);
  Runtime::StepFrames(static_cast<int>(1.0f / kStep), kStep);
  const Vector3 after = rig.body->transform().forward();
  return glm::degrees(std::acos(
      std::clamp(glm::dot(glm::normalize(Vector3(before.x, 0, before.z)), glm::normalize(Vector3(after.x, 0, after.z))),
                 -1.0f, 1.0f)));
}

// The fastest turn, rad/s, on full right lock held 3 s from each speed in 2 m/s steps up to
// the cap: what the tyres' grip gives, to compare with the body's turn-rate cap.
float FullLockTurnRate(float speed) {
  float most = 0;
  for (float from = 2; from < speed * 0.15f + 1; from += 2) {
    PlayerCarRig rig = Build(speed);
    Input::SetAxisOverride("Vertical", 1);
    for (float t = 0; Speed(rig) < from && t < kGiveUp; t += kStep) Runtime::Step(kStep);
    Input::SetAxisOverride("Horizontal", 1);
    for (int i = 0; i < static_cast<int>(3 / kStep); ++i) {
      Runtime::Step(kStep);
      most = std::max(most, std::abs(rig.body->angularVelocity().y));
    }
    Input::SetAxisOverride("Horizontal", 0);
  }
  return most;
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

// Share of its speed the car keeps (the least over the pass) when, coming at its cap
// turned `yaw` degrees toward +x, its front right corner runs `into` metres of its width
// into a lamp post (`post`) or a building's corner.
float GrazeKept(float speed, bool post, float yaw, float into = 0.3f) {
  PlayerCarRig rig = Build(speed);
  const Vector3 ahead{std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))};
  const Vector3 right{ahead.z, 0, -ahead.x};
  // The corner's path: the car's right side, 0.3 m in; the obstacle's nearest point on it.
  const Vector3 hit = ahead * 40.0f;
  const Vector3 side = hit + right * (0.9f - into);
  GameObject& thing = GameObject::Create("Obstacle");
  if (post) {
    thing.transform().position(side + right * 0.15f);
    city_build::LampPostSolid(thing);
  } else {
    // A 6 m box, faces along the world axes, its (-x, -z) corner on the corner's path.
    thing.transform().position(side + Vector3(3, 0, 3));
    auto& box = thing.AddComponent<BoxCollider>();
    box.size = {6, 6, 6};
    box.center = {0, 3, 0};
  }
  rig.root->transform().SetPositionAndRotation({0, 0.05f, 0}, FromEuler({0, yaw, 0}));
  Input::SetAxisOverride("Vertical", 1);
  // Up to speed well before the obstacle, then hold straight through it.
  float before = 0, least = kGiveUp * 100;
  for (int i = 0; i < 500; ++i) {
    Runtime::Step(kStep);
    const float along = glm::dot(rig.body->position(), ahead);
    const float v = glm::dot(rig.body->velocity(), ahead);
    if (along < 40 - 6)
      before = v;
    else
      least = std::min(least, glm::length(rig.body->velocity()));
    if (along > 40 + 6) break;
  }
  return before > 0 ? std::min(least, before) / before : 0;
}

// The pavement of a block standing with its kerb line on z = 0, the road at z < 0.
void Pavement() {
  GameObject& block = GameObject::Create("Block");
  block.transform().position({0, 0, 20});
  city_build::KerbSolid(block, 200, 40);
}

// Seconds from rest, 0.5 m before the kerb line facing square onto it, at `throttle`,
// until all four wheels are over it (the rear axle 0.5 m past it); kGiveUp if never.
// `up`: from the road onto the pavement, else from the pavement down onto the road.
float KerbTime(float speed, bool up, float throttle) {
  PlayerCarRig rig = Build(speed);
  Pavement();
  const float dir = up ? 1 : -1;
  const float start = -dir * (0.5f + 2);  // the car's centre: its bumper 0.5 m from the line
  rig.root->transform().SetPositionAndRotation({0, up ? 0.05f : city_build::kKerbHeight + 0.05f, start},
                                               FromEuler({0, up ? 0.0f : 180.0f, 0}));
  Input::SetAxisOverride("Vertical", 0);
  Runtime::StepFrames(25, kStep);
  Input::SetAxisOverride("Vertical", throttle);
  float t = 0;
  while (dir * rig.body->position().z < 1.3f + 0.5f && t < kGiveUp) {
    Runtime::Step(kStep);
    t += kStep;
  }
  return t;
}

// The least throttle, in steps of 0.05, that takes the car over the kerb from rest.
float KerbThrottle(float speed, bool up) {
  for (float throttle = 0.05f; throttle < 1.01f; throttle += 0.05f)
    if (KerbTime(speed, up, throttle) < kGiveUp) return throttle;
  return 1.5f;  // never
}

// Metres: the radius of the circle the car drives on full right lock, held 4 s at 3 m/s.
float TightCircle(float speed) {
  PlayerCarRig rig = Build(speed);
  Input::SetAxisOverride("Vertical", 1);
  for (float t = 0; Speed(rig) < 3 && t < kGiveUp; t += kStep) Runtime::Step(kStep);
  Input::SetAxisOverride("Horizontal", 1);
  float yaw = 0, v = 0;
  int n = 0;
  for (int i = 0; i < static_cast<int>(4 / kStep); ++i) {
    // Held at 3 m/s by the throttle, as a careful driver would.
    Input::SetAxisOverride("Vertical", Speed(rig) < 3 ? 0.6f : 0.02f);
    Runtime::Step(kStep);
    if (i < static_cast<int>(2 / kStep)) continue;  // settled into the circle
    yaw += std::abs(rig.body->angularVelocity().y);
    v += Speed(rig);
    ++n;
  }
  Input::SetAxisOverride("Horizontal", 0);
  return yaw > 0 ? v / yaw : kGiveUp * 100;
}

// Rad/s on full right lock held 3 s from the car's cap.
float TurnRateAtCap(float speed) {
  PlayerCarRig rig = Build(speed);
  Input::SetAxisOverride("Vertical", 1);
  for (float t = 0; t < 8; t += kStep) Runtime::Step(kStep);
  Input::SetAxisOverride("Horizontal", 1);
  float most = 0;
  for (int i = 0; i < static_cast<int>(3 / kStep); ++i) {
    Runtime::Step(kStep);
    most = std::max(most, std::abs(rig.body->angularVelocity().y));
  }
  Input::SetAxisOverride("Horizontal", 0);
  return most;
}

// A crossing at the origin: four 40 m blocks with their kerbs and corner lamps, and a
// tower on each block's lot corner at the crossing, 3 m back from the kerb line.
constexpr float kRoad = 8, kBlock = 40, kPavement = 2.5f;
void Crossing() {
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      GameObject& block = GameObject::Create("Block");
      const float c = kRoad / 2 + kBlock / 2;
      block.transform().position({sx * c, 0, sz * c});
      city_build::KerbSolid(block, kBlock, kBlock);
      for (const city_build::LampPlace& p : city_build::CornerLamps(kBlock, kBlock)) {
        GameObject& lamp = GameObject::Create("Lamp");
        lamp.transform().SetParent(&block.transform(), false);
        lamp.transform().localPosition({p.x, city_build::kKerbHeight, p.z});
        city_build::LampPostSolid(lamp);
      }
      GameObject& tower = GameObject::Create("Tower");
      const float near = kRoad / 2 + kPavement + 0.5f, size = 14;
      tower.transform().position({sx * (near + size / 2), 0, sz * (near + size / 2)});
      auto& box = tower.AddComponent<BoxCollider>();
      box.size = {size, 20, size};
      box.center = {0, 10, 0};
    }
}

struct CornerFigures {
  int runs = 0, wedged = 0, missed = 0;
};

// The car comes north up the right-hand lane at a corner's pace (the up key pressed
// below 5 m/s and let go above) and turns toward `dir` (-1 left, +1 right) when its nose
// is `late` metres past the near kerb line of the crossing, holding the key `hold`
// seconds; then it drives on with the up key held.
void CornerRun(float speed, float dir, float late, float hold, bool tow, CornerFigures& out) {
  PlayerCarRig rig = Build(speed);
  Crossing();
  rig.root->transform().SetPositionAndRotation({2, 0.05f, -40}, IdentityRotation());
  if (tow) {
    Spawner& spawner = GameObject::Create("Spawner").AddComponent<Spawner>();
    spawner.Template_Day_1 = Template::Load("rope_day_1");
    spawner.Template_Day_2 = Template::Load("rope_day_2");
    spawner.Template_Day_3 = Template::Load("rope_day_3");
    spawner.Template_Bad_Car = Template::Load("bad_car");
    BadCar* bad = spawner.Create_Bad_Car({2, 0, -50}, IdentityRotation());
    Runtime::StepFrames(5, kStep);
    rig.hitch->Lay_Xe_Hu(bad->_Rigidbody.get());
    rig.controller->Take_MaxVelocity_Of_Car(2);
  }
  Input::ClearAxisOverride("Horizontal");
  Input::ClearAxisOverride("Vertical");
  const KeyCode key = dir < 0 ? KeyCode::LeftArrow : KeyCode::RightArrow;
  const float turnAt = -kRoad / 2 + late - 2;  // the car's centre, 2 m behind its nose
  float t = 0, pressed = -1, still = 0;
  bool wedged = false, reached = false;
  while (!reached && !wedged && t < 60) {
    const Vector3 p = rig.body->position();
    if (pressed < 0 && p.z >= turnAt) {
      pressed = t;
      Input::SimulateKey(key, true);
    }
    const bool turned = pressed >= 0 && t >= pressed + hold;
    if (turned) Input::SimulateKey(key, false);
    Input::SimulateKey(KeyCode::UpArrow, turned || Speed(rig) < 5);
    if (pressed >= 0 && t > pressed + 12) break;
    Runtime::Step(kStep);
    t += kStep;
    still = pressed >= 0 && Speed(rig) < 0.5f ? still + kStep : 0;
    wedged = still >= 2;
    // In the new street: 12 m past the crossing's centre along it.
    reached = dir * rig.body->position().x > 12;
  }
  Input::SimulateKey(key, false);
  Input::SimulateKey(KeyCode::UpArrow, false);
  ++out.runs;
  if (wedged) ++out.wedged;
  if (!reached) ++out.missed;
}

CornerFigures Corners(float speed, bool tow) {
  CornerFigures f;
  for (float dir : {-1.0f, 1.0f})
    for (float late : {0.0f, 2.0f, 4.0f, 6.0f, 8.0f})
      for (float hold : {0.6f, 1.0f, 1.5f, 2.0f}) CornerRun(speed, dir, late, hold, tow, f);
  return f;
}

void BM_Handling(benchmark::State& state, const Car& car) {
  float to2 = 0, ret = 0;
  for (auto _ : state) {
    to2 = RestTo2(car.speed);
    ret = SteerReturn(car.speed);
  }
  state.counters["rest_to_2ms_s"] = to2;
  state.counters["steer_return_s"] = ret;
  state.counters["tap_turn_deg"] = TapTurn(car.speed);
  state.counters["wall_slide_ms"] = WallSlide(car.speed);
  state.counters["full_lock_turn_rads"] = FullLockTurnRate(car.speed);
  state.counters["post_kept_0"] = GrazeKept(car.speed, true, 0);
  state.counters["post_kept_15"] = GrazeKept(car.speed, true, 15);
  state.counters["corner_kept_0"] = GrazeKept(car.speed, false, 0);
  state.counters["corner_kept_15"] = GrazeKept(car.speed, false, 15);
  state.counters["post_kept_light"] = GrazeKept(car.speed, true, 0, 0.15f);  // 0.15 m in, square
  state.counters["corner_kept_light"] = GrazeKept(car.speed, false, 0, 0.15f);
  state.counters["kerb_up_s"] = KerbTime(car.speed, true, 1);
  state.counters["kerb_down_s"] = KerbTime(car.speed, false, 1);
  state.counters["kerb_up_thr"] = KerbThrottle(car.speed, true);
  state.counters["kerb_down_thr"] = KerbThrottle(car.speed, false);
  state.counters["tight_circle_m"] = TightCircle(car.speed);
  state.counters["cap_turn_rads"] = TurnRateAtCap(car.speed);
  const CornerFigures free = Corners(car.speed, false), towed = Corners(car.speed, true);
  state.counters["corner_runs"] = free.runs;
  state.counters["corner_wedged"] = free.wedged;
  state.counters["corner_missed"] = free.missed;
  state.counters["tow_corner_wedged"] = towed.wedged;
  state.counters["tow_corner_missed"] = towed.missed;
  Input::ClearAxisOverride("Horizontal");
  Input::ClearAxisOverride("Vertical");
  Runtime::Reset();
}

[[maybe_unused]] const bool registered = [] {
  Assets::root(ERRAND_ASSETS_DIR);  // the tow rope's and the broken car's templates
  for (const Car& car : Catalogue())
    benchmark::RegisterBenchmark(("BM_Handling/" + car.name).c_str(), BM_Handling, car)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
