// The built loading scene: three dots that the loading behaviour animates, and the home
// scene taking over a little more than two seconds after the game opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/prefs_fixture.h"
#include "engine/core/active_registry.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/ui/loading_scene.h"
#include "sdk/attribution/attribution.h"
#include "sdk/record_file.h"

namespace {

class LoadingSceneFile : public engine::testing::PrefsTest {};

TEST_F(LoadingSceneFile, ItsDotsRunAndTheHomeScreenFollows) {
  engine::Assets::root(ERRAND_ASSETS_DIR);
  engine::SceneManager::ClearBuild();
  for (const char* name : {"Loading", "Home"})
    engine::SceneManager::AddToBuild({name, std::string(FRONT_SCENES_DIR) + "/" + name + ".json", {}});
  engine::SceneManager::LoadSceneNow("Loading");
  engine::Runtime::Step(1.0f / 60);

  LoadingScene* loading = engine::FindObjectOfType<LoadingScene>();
  ASSERT_NE(loading, nullptr);
  ASSERT_EQ(loading->dots.size(), 3u);
  for (const auto& dot : loading->dots) ASSERT_TRUE(dot);
  EXPECT_EQ(loading->dots[0]->transform().localScale().x, loading->bigSize);

  while (engine::SceneManager::GetActiveScene().name() == "Loading" && engine::Time::time() < 5)
    engine::Runtime::Step(1.0f / 60);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
  EXPECT_NEAR(engine::Time::time(), 15.0 / 7, 0.25);
  engine::SceneManager::ClearBuild();
}

// The first scene sets the attribution SDK up, from the scene's key and app id, before
// any attribution event can be sent.
TEST_F(LoadingSceneFile, TheAttributionSdkIsSetUpAtTheStart) {
  const std::filesystem::path before = engine::DataDir::path();
  engine::DataDir::path(dir_.path());  // the records go to this test's folder
  engine::Assets::root(ERRAND_ASSETS_DIR);
  engine::SceneManager::ClearBuild();
  engine::SceneManager::AddToBuild({"Loading", std::string(FRONT_SCENES_DIR) + "/Loading.json", {}});
  ASSERT_FALSE(sdk::attribution::IsInitialized());
  engine::SceneManager::LoadSceneNow("Loading");
  engine::Runtime::Step(1.0f / 60);
  EXPECT_TRUE(sdk::attribution::IsInitialized());
  std::ifstream records(sdk::RecordFile::PathOf(sdk::attribution::kRecordFile));
  std::string first;
  std::getline(records, first);
  const nlohmann::json init = nlohmann::json::parse(first);
  EXPECT_EQ(init["kind"], "init");
  EXPECT_EQ(init["appId"], "city.errand");
  EXPECT_EQ(init["devKeyGiven"], true);
  engine::SceneManager::ClearBuild();
  engine::DataDir::path(before);
}

}  // namespace
