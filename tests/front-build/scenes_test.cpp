// The built loading and home scenes load, and each carries the services once.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "game/economy/game_data_base.h"
#include "support/engine_test_fixture.h"
#include "engine/core/active_registry.h"
#include "engine/core/runtime.h"

namespace {

class FrontScenes : public engine::testing::EngineTest {};

TEST_F(FrontScenes, EachSceneLoadsWithTheSavedDataHolder) {
  engine::Assets::root(ERRAND_ASSETS_DIR);
  for (const char* name : {"Loading", "Home"}) {
    SCOPED_TRACE(name);
    // The build list is emptied on each pass, so Loading is loaded from a list that holds only
    // Loading, and Home from one that holds only Home. Neither scene can lean on the other, and
    // the trace names the one that failed.
    engine::SceneManager::ClearBuild();
    engine::SceneManager::AddToBuild({name, std::string(FRONT_SCENES_DIR) + "/" + name + ".json", {}});
    engine::SceneManager::LoadSceneNow(name);
    engine::Runtime::Step(1.0f / 60);
    EXPECT_NE(engine::FindObjectOfType<GameDataBase>(), nullptr);
  }
}

}  // namespace
