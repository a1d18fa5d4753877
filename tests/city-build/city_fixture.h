// Tests of the gameplay city: a fresh runtime and an empty store per test, and the
// generated gameplay scene loaded headless with a chosen stored level.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/input/input.h"
#include "support/prefs_fixture.h"

namespace city_testing {

// The levels a test of every level visits: all of them in the optimised tree; under the
// sanitizers, which run many times slower, the first and the twenty-first, since the
// optimised tree already checks each level and the code they run is the same.
inline constexpr std::size_t kLevelStride = ERRAND_SANITIZED ? 20 : 1;

class CityTest : public engine::testing::PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    UseAssets();
  }

  // A clean runtime and an empty store, for the next case of a table.
  void Fresh() {
    FreshStore();
    UseAssets();
  }

  // The game's templates and sounds, in a folder a test may change.
  void UseAssets() {
    const std::filesystem::path assets = dir_ / "assets";
    for (const char* folder : {"templates", "sounds"}) {
      std::filesystem::create_directories(assets / folder);
      for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(ERRAND_ASSETS_DIR) / folder))
        std::filesystem::copy_file(file.path(), assets / folder / file.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    engine::Assets::root(assets);
  }

  // The generated gameplay scene with `level` stored as the current level.
  void LoadGamePlay(int level = 1) {
    engine::Prefs::SetInt("current_level", level);
    engine::SceneManager::ClearBuild();
    engine::SceneManager::AddToBuild({"GamePlay", CITY_SCENE_FILE, {}});
    engine::SceneManager::LoadSceneNow("GamePlay");
  }

  static engine::GameObject& Named(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    if (!go) throw std::runtime_error("no active object named '" + name + "'");
    return *go;
  }
};

}  // namespace city_testing
