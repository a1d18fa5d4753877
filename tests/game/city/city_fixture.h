// The city's tests: the level scene of the session tests (a gameplay controller that
// counts losses, a level with its quests) with the spawner holding the real templates
// of assets/templates, stepped one physics step per frame.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene_file.h"
#include "game/city/spawner.h"
#include "support/level_fixture.h"

namespace city_testing {

inline constexpr float kFrame = 0.02f;  // one fixed step a frame

class CityTest : public game_testing::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    engine::Assets::root(ERRAND_ASSETS_DIR);
  }

  // The level scene, with the spawner's templates read from the assets.
  void BuildCity() {
    Build();
    WireSpawner(*Spawner::INSTANCE());
  }

  static void WireSpawner(Spawner& s) {
    game_testing::LoadCharacterTemplates(s);
    s.Template_Effect_Coin = engine::Template::Load("effect_coin");
    s.Template_Effect_Car_Collision = engine::Template::Load("effect_car_collision");
    s.arrowGreenTemplate = engine::Template::Load("arrow_green");
  }

  // Runs frames for `seconds` of real time.
  static void Seconds(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    engine::Runtime::StepFrames(frames, kFrame);
  }

  static engine::Transform& Point(const std::string& name, const engine::Vector3& at) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().position(at);
    return go.transform();
  }
};

}  // namespace city_testing
