// A small city on a real Bullet world for the autopilot: two by two blocks of streets
// 50 m apart and a dead end (the streets are the only ground, so a car that leaves them falls), a
// building on each block, the street graph, the player's car rig and a level of
// road-race zones, with the wrong-direction notice's OK button on the HUD.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "support/level_fixture.h"
#include "engine/core/active_registry.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "game/autopilot/autopilot.h"
#include "game/city/street_graph.h"
#include "game/vehicle/car_rig.h"

namespace autopilot_testing {

class CityTest : public game_testing::LevelTest {
 protected:
  static constexpr float kSpacing = 50, kRoadWidth = 8, kDeadEnd = 40;

  // Crossing r * 3 + c stands at (50 c, 0, 50 r).
  static StreetGraph& BuildStreets() {
    engine::GameObject& city = engine::GameObject::Create("City");
    StreetGraph& graph = city.AddComponent<StreetGraph>();
    graph.Road_Width = kRoadWidth;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) graph.Nodes.push_back({kSpacing * c, 0, kSpacing * r});
    auto slab = [](const engine::Vector3& centre, const engine::Vector3& size) {
      engine::GameObject& s = engine::GameObject::Create("Street");
      s.transform().position(centre - engine::Vector3(0, 0.5f, 0));
      s.AddComponent<engine::BoxCollider>().size = size + engine::Vector3(0, 1, 0);
    };
    const float length = 2 * kSpacing + kRoadWidth;
    for (int i = 0; i < 3; ++i) {
      slab({kSpacing, 0, kSpacing * i}, {length, 0, kRoadWidth});  // along x
      slab({kSpacing * i, 0, kSpacing}, {kRoadWidth, 0, length});  // along z
    }
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        if (c < 2) graph.Edges.push_back({r * 3 + c, r * 3 + c + 1});
        if (r < 2) graph.Edges.push_back({r * 3 + c, (r + 1) * 3 + c});
      }
    // A dead end 40 m east of crossing 5, closed by a wall.
    graph.Nodes.push_back({2 * kSpacing + kDeadEnd, 0, kSpacing});
    graph.Edges.push_back({5, 9});
    slab({2 * kSpacing + kDeadEnd / 2 + kRoadWidth / 2, 0, kSpacing}, {kDeadEnd + kRoadWidth, 0, kRoadWidth});
    engine::GameObject& wall = engine::GameObject::Create("Wall");
    wall.transform().position({2 * kSpacing + kDeadEnd + kRoadWidth / 2 + 0.5f, 1, kSpacing});
    wall.AddComponent<engine::BoxCollider>().size = {1, 2, kRoadWidth};
    // Buildings fill the blocks up to a 4 m pavement.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) {
        engine::GameObject& b = engine::GameObject::Create("Building");
        b.transform().position({kSpacing * (c + 0.5f), 5, kSpacing * (r + 0.5f)});
        const float side = kSpacing - kRoadWidth - 8;
        b.AddComponent<engine::BoxCollider>().size = {side, 10, side};
      }
    return graph;
  }

  // The level, the real car on its start point facing +z, and the autopilot; the quest step runs. `dress` runs before the first frame (to put
  // errand points, characters' templates or traffic in place).
  void BuildCity(const game_testing::LevelSpec& level, const std::function<void()>& dress = {}) {
    BuildStreets();
    Build({level});
    rig = BuildPlayerCar(level.start, engine::IdentityRotation(), {0.8f, 0.1f, 0.1f, 1});
    engine::FindObjectOfType<ManagerObjectGameplay>()->Car_Transform =
        engine::Ref<engine::Transform>(&rig.root->transform());
    if (dress) dress();
    engine::Runtime::StepFrames(30, kFrame);  // the car settles, the sequencer sets up
    StartQuestStep();
    pilot = &engine::GameObject::Create("Autopilot").AddComponent<Autopilot>();
  }

  // Runs until the level is won or `seconds` of game time have passed; `watch` sees
  // every frame.
  void DriveUntilWon(float seconds, const std::function<void()>& watch = {}) {
    for (int frame = 0; wins == 0 && frame < static_cast<int>(seconds / kFrame); ++frame) {
      engine::Runtime::Step(kFrame);
      if (watch) watch();
    }
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  PlayerCarRig rig;
  Autopilot* pilot = nullptr;
};

}  // namespace autopilot_testing
