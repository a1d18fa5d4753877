// A real Bullet world with a ground, the player's car rig and a designer-mode gameplay
// controller that counts losses; every test gets its own store in a temporary folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/session/gameplay_controller.h"
#include "game/vehicle/car_rig.h"
#include "game/vehicle/input_manager.h"
#include "support/prefs_fixture.h"

namespace vehicle_testing {

class VehicleTest : public engine::testing::PrefsTest {
 protected:
  static constexpr float kStep = 0.02f;  // one fixed step per frame

  void SetUp() override {
    PrefsTest::SetUp();
    Controller();
  }

  // An empty world with an empty store and a designer-mode controller, for the next
  // case of a table.
  void Fresh() {
    FreshStore();
    Controller();
  }

  static engine::GameObject& Ground(float size = 400) {
    engine::GameObject& g = engine::GameObject::Create("Ground");
    g.transform().position({0, -0.5f, 0});
    g.AddComponent<engine::BoxCollider>().size = {size, 1, size};
    return g;
  }

  // A static or falling box with a tag.
  static engine::GameObject& Box(const std::string& tag, const engine::Vector3& at, const engine::Vector3& size,
                                 float mass = 0, bool trigger = false) {
    engine::GameObject& go = engine::GameObject::Create(tag + " box");
    go.tag(tag);
    go.transform().position(at);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    if (mass > 0) go.AddComponent<engine::Rigidbody>().mass = mass;
    return go;
  }

  // The car on the ground, settled on its springs.
  PlayerCarRig SettledCar(float speed = 60) {
    Ground();
    PlayerCarRig rig = BuildPlayerCar({0, 0, 0}, engine::IdentityRotation(), {0.8f, 0.1f, 0.1f, 1}, speed);
    Steps(50);
    return rig;
  }

  static void Drive(float steer, float throttle) {
    engine::Input::SetAxisOverride("Horizontal", steer);
    engine::Input::SetAxisOverride("Vertical", throttle);
  }
  static void Steps(int n) { engine::Runtime::StepFrames(n, kStep); }
  static float Speed(const PlayerCarRig& rig) { return glm::length(rig.body->velocity()); }

  GamePlayController* controller = nullptr;
  int losses = 0;

 private:
  // A designer-mode controller that counts losses.
  void Controller() {
    losses = 0;
    engine::GameObject& gc = engine::GameObject::Create("GamePlayController");
    gc.SetActive(false);
    controller = &gc.AddComponent<GamePlayController>();
    controller->IS_TESTER = true;
    controller->Event_Game_Lose.AddListener([this] { ++losses; });
    gc.SetActive(true);
  }
};

}  // namespace vehicle_testing
