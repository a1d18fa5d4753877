// How long the gameplay camera loses sight of the car (the run watch's car_hidden_s: the
// longest stretch the car's body cannot be seen) as a person drives it by the keys where
// the camera has least room: backing into a building, backing along a row of them with
// the wheel turned, and turning on full lock at a corner between towers. Also the
// steepest the camera looked down (degrees) over all of them.
// Counters are in seconds of game time, one fixed step a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/run_watch.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/session/manager_object_gameplay.h"
#include "game/vehicle/camera_follow.h"
#include "game/vehicle/car_rig.h"

namespace {

using namespace engine;

constexpr float kStep = Time::kFixedStep;

// What the gameplay controller does every physics step.
class Driver : public Behaviour {
 public:
  CameraFollow* camera = nullptr;
  void FixedUpdate() override {
    camera->LookAt();
    camera->Follow();
  }
};

struct View {
  PlayerCarRig rig;
  CameraFollow* camera = nullptr;
  app::RunWatch* watch = nullptr;
  float steepest = 0;
};

void Box(const Vector3& at, const Vector3& size) {
  GameObject& b = GameObject::Create("Building");
  b.transform().position(at);
  auto& box = b.AddComponent<BoxCollider>();
  box.size = size;
  box.center = {0, size.y / 2, 0};
}

View Scene(const Vector3& at, float yaw, const std::function<void()>& build) {
  Runtime::Reset();
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().position({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().size = {400, 1, 400};
  build();
  View v;
  v.rig = BuildPlayerCar(at, FromEuler({0, yaw, 0}), {1, 0, 0, 1}, 60);
  ManagerObjectGameplay::INSTANCE()->Car_Transform = Ref<Transform>(&v.rig.root->transform());
  GameObject& eye = GameObject::Create("Main Camera");
  auto& cam = eye.AddComponent<Camera>();
  cam.fieldOfView = 60;
  v.camera = &eye.AddComponent<CameraFollow>();
  v.camera->target = Ref<Transform>(&v.rig.root->transform());
  v.camera->Distance = 8;
  v.camera->Height = 4;
  v.camera->followSpeed = 10;
  eye.transform().position(at - v.rig.root->transform().forward() * 8.0f + Vector3(0, 4, 0));
  eye.AddComponent<Driver>().camera = v.camera;
  v.watch = &GameObject::Create("Run Watch").AddComponent<app::RunWatch>();
  Input::SetAxisOverride("Horizontal", 0);
  Input::SetAxisOverride("Vertical", 0);
  Runtime::StepFrames(50, kStep);
  return v;
}

// Holds the keys (-1, 0, +1 each) for `seconds`.
void Hold(View& v, float steer, float throttle, float seconds) {
  Input::SetAxisOverride("Horizontal", steer);
  Input::SetAxisOverride("Vertical", throttle);
  for (float t = 0; t < seconds; t += kStep) {
    Runtime::Step(kStep);
    const Vector3 d = v.camera->transform().position() - (v.rig.root->transform().position() + Vector3(0, 1, 0));
    v.steepest = std::max(v.steepest, glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z))));
  }
}

void BM_CameraView(benchmark::State& state) {
  float intoWall = 0, alongRow = 0, corner = 0, steepest = 0;
  for (auto _ : state) {
    {  // Backed up into a building 5 m behind, the wheel turned, and off again.
      View v = Scene({0, 0.05f, 0}, 0, [] { Box({0, 0, -10}, {20, 12, 10}); });
      Hold(v, 0, -1, 2);
      Hold(v, 1, -1, 1.5f);
      Hold(v, -1, 1, 1);
      Hold(v, 0, -1, 2);
      Hold(v, 0, 1, 2);
      intoWall = v.watch->hiddenLongest;
      steepest = std::max(steepest, v.steepest);
    }
    {  // Backing along a street front 1.5 m from its walls, steering toward them and away.
      View v = Scene({0, 0.05f, 0}, 0, [] {
        for (int i = 0; i < 8; ++i) Box({-3.5f - 5, 0, -40.0f + 10.5f * static_cast<float>(i)}, {10, 15, 10});
      });
      Hold(v, 0, -1, 1.5f);
      Hold(v, -1, -1, 1);
      Hold(v, 1, -1, 1);
      Hold(v, 0, -1, 1.5f);
      Hold(v, 1, 1, 1.5f);
      alongRow = v.watch->hiddenLongest;
      steepest = std::max(steepest, v.steepest);
    }
    {  // Round a corner between towers on full lock, both ways, at a crawl and faster.
      View v = Scene({2, 0.05f, -20}, 0, [] {
        for (float sx : {-1.0f, 1.0f})
          for (float sz : {-1.0f, 1.0f}) Box({sx * 14, 0, sz * 14}, {14, 25, 14});
      });
      Hold(v, 0, 1, 2.5f);
      Hold(v, 1, 0, 0.5f);
      Hold(v, 1, 1, 1.5f);
      Hold(v, 0, -1, 2);
      Hold(v, -1, -1, 1.5f);
      Hold(v, -1, 1, 2);
      corner = v.watch->hiddenLongest;
      steepest = std::max(steepest, v.steepest);
    }
  }
  state.counters["into_wall_hidden_s"] = intoWall;
  state.counters["along_row_hidden_s"] = alongRow;
  state.counters["corner_hidden_s"] = corner;
  state.counters["steepest_deg"] = steepest;
  Input::ClearAxisOverride("Horizontal");
  Input::ClearAxisOverride("Vertical");
  Runtime::Reset();
}

BENCHMARK(BM_CameraView)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
