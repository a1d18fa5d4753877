#include "app/scenes.h"

#include <filesystem>
#include <stdexcept>

#include "app/start_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace app {

namespace {
bool GamePlayBuilt() { return std::filesystem::is_regular_file(ERRAND_GAMEPLAY_SCENE); }
}  // namespace

void AddScenesToBuild() {
  engine::SceneManager::AddToBuild({kStartScene, "", BuildStartScene});
  if (GamePlayBuilt()) engine::SceneManager::AddToBuild({kGamePlayScene, ERRAND_GAMEPLAY_SCENE, {}});
}

std::string FirstScene(const std::string& requested) {
  if (requested.empty()) return GamePlayBuilt() ? kGamePlayScene : kStartScene;
  if (requested == kStartScene) return requested;
  if (requested == kGamePlayScene) {
    if (!GamePlayBuilt())
      throw std::runtime_error(std::string("the GamePlay scene has not been built (no ") + ERRAND_GAMEPLAY_SCENE +
                               "; build the gameplay_scene target)");
    return requested;
  }
  throw std::runtime_error("--scene: no scene named \"" + requested + "\" (the scenes are " + kGamePlayScene + " and " +
                           kStartScene + ")");
}

}  // namespace app
