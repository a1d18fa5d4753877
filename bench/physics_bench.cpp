// One fixed step of a city-sized world: 400 static buildings on a ground, the player's
// car on four wheels, kinematic traffic cars and pedestrians carrying triggers (20 and
// 15, and a crowded 88 and 96), and 30 coin triggers. Target: under 1 ms a step, under
// 0.5 ms crowded.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace {

using namespace engine;

// Moves its object round a circle every fixed step, as the traffic and pedestrians move.
class Circler : public Behaviour {
 public:
  Vector3 center{0, 0, 0};
  float radius = 10, speed = 5, phase = 0;

 protected:
  void FixedUpdate() override {
    // Angular speed is speed / radius in radians per second, so radius must not be zero; a traffic
    // car at speed 8 on radius 10 turns 0.8 rad/s.
    phase += speed / radius * Time::fixedDeltaTime();
    // Negating the angle keeps the local z axis along the direction of travel: at phase 0 the
    // object sits at +x facing +z, a quarter turn later at +z facing -x.
    transform().SetPositionAndRotation(center + radius * Vector3(std::cos(phase), 0, std::sin(phase)),
                                       AngleAxis(-glm::degrees(phase), vec3::up));
  }
};

// Adds to whatever the runtime already holds, so the caller resets it first.
void BuildCity(int trafficCars, int pedestrians) {
  GameObject& ground = GameObject::Create("Ground");
  // Half the box's height of 1 below zero, which puts the ground's top face at y = 0.
  ground.transform().position({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {400, 1, 400};
  GameObject& city = GameObject::Create("City");
  for (int i = 0; i < 400; ++i) {
    GameObject& b = GameObject::Create("Building");
    b.transform().SetParent(&city.transform(), false);
    // Integer division picks the row of a 20 by 20 grid: i = 45 is column 5, row 2, at x = -90, z
    // = -150.
    b.transform().localPosition({-190.0f + 20 * (i % 20), 5, -190.0f + 20 * (i / 20)});
    b.AddComponent<BoxCollider>().size = {8, 10, 8};
  }
  auto mover = [](const char* name, Vector3 center, float radius, float speed, float phase) -> GameObject& {
    GameObject& go = GameObject::Create(name);
    auto& c = go.AddComponent<Circler>();
    c.center = center;
    c.radius = radius;
    c.speed = speed;
    c.phase = phase;
    go.AddComponent<Rigidbody>().isKinematic = true;
    return go;
  };
  for (int i = 0; i < trafficCars; ++i) {
    // Rows of twenty along the streets between the blocks.
    const float street = -170.0f + 20 * static_cast<float>(i / 20 * 4 % 18);
    // Evaluated left to right, i = 45 gives 45 / 20 * 4 % 18 = 8, so street is -10 and the
    // circle's centre lies at z = 0.
    GameObject& car = mover("Traffic", {-180.0f + 20 * (i % 20), 0.8f, street + 10}, 10, 8, 0.3f * i);
    car.AddComponent<BoxCollider>().size = {1.8f, 1.4f, 4};
    GameObject& zone = GameObject::Create("TrafficTrigger");
    // Parented without keeping the world pose, the zone stays centred on the car and reaches 2
    // units past each end.
    zone.transform().SetParent(&car.transform(), false);
    auto& t = zone.AddComponent<BoxCollider>();
    t.size = {3, 2, 8};
    t.isTrigger = true;
  }
  for (int i = 0; i < pedestrians; ++i) {
    // The modulo wraps at the seventh row: pedestrians 90 to 95 share circle centres with 0 to 5
    // and differ only in phase.
    const float street = -170.0f + 20 * static_cast<float>(i / 15 * 3 % 18);
    GameObject& p = mover("Pedestrian", {-170.0f + 20 * (i % 15), 0.9f, street - 10}, 4, 1.5f, 0.5f * i);
    auto& c = p.AddComponent<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.8f;
    c.isTrigger = true;
  }
  for (int i = 0; i < 30; ++i) {
    GameObject& coin = GameObject::Create("Coin");
    coin.transform().position({-180.0f + 12 * i, 1, 0});
    auto& s = coin.AddComponent<SphereCollider>();
    s.radius = 0.5f;
    s.isTrigger = true;
  }
  GameObject& car = GameObject::Create("Car");
  car.transform().position({0, 0.5f, 0});
  auto& body = car.AddComponent<BoxCollider>();
  body.size = {1.8f, 0.6f, 4};
  body.center = {0, 0.7f, 0};
  auto& rb = car.AddComponent<Rigidbody>();
  rb.mass = 1000;
  rb.centerOfMass = {0, 0.3f, 0};
  for (int i = 0; i < 4; ++i) {
    GameObject& w = GameObject::Create("Wheel");
    w.transform().SetParent(&car.transform(), false);
    // Wheels 0 and 1 are the front pair, which also steers; even indices are on the left.
    w.transform().localPosition({i % 2 ? 0.8f : -0.8f, 0.35f, i < 2 ? 1.3f : -1.3f});
    auto& wc = w.AddComponent<WheelCollider>();
    wc.radius = 0.35f;
    wc.motorTorque = 300;
    if (i < 2) wc.steerAngle = 10;
  }
}

void BM_PhysicsCityStep(benchmark::State& state) {
  // The library may call this function several times while choosing an iteration count, so each
  // call starts from an empty world.
  Runtime::Reset();
  BuildCity(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Runtime::StepFrames(50, Time::kFixedStep);             // settle
  for (auto _ : state) Runtime::Step(Time::kFixedStep);  // exactly one fixed step a frame
  Runtime::Reset();
}
BENCHMARK(BM_PhysicsCityStep)
    ->ArgNames({"cars", "pedestrians"})
    ->Args({20, 15})
    ->Args({88, 96})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
