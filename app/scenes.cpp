/*
 * Registers the game's scenes with the scene manager and picks the one to open first. Both
 * functions look on disk for a built scene's JSON file each time they are called, so a scene built
 * later counts from the next call. The start street is built by a function and needs no file,
 * which makes it the last resort.
 */
#include "app/scenes.h"

#include <filesystem>
#include <stdexcept>

#include "app/start_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace app {

namespace {
// The order matters: with no scene requested, FirstScene returns the first of these whose file
// exists.
const std::string kBuilt[] = {kLoadingScene, kHomeScene, kGamePlayScene};

std::filesystem::path SceneFile(const std::string& name) {
  return std::filesystem::path(ERRAND_SCENES_DIR) / (name + ".json");
}
bool Built(const std::string& name) { return std::filesystem::is_regular_file(SceneFile(name)); }
}  // namespace

void AddScenesToBuild() {
  engine::SceneManager::AddToBuild({kStartScene, "", BuildStartScene});
  for (const std::string& name : kBuilt)
    if (Built(name)) engine::SceneManager::AddToBuild({name, SceneFile(name).string(), {}});
}

std::string FirstScene(const std::string& requested, bool levelGiven) {
  if (requested.empty()) {
    // Without a gameplay file a given level changes nothing: if only Home is built, Home opens.
    if (levelGiven && Built(kGamePlayScene)) return kGamePlayScene;
    for (const std::string& name : kBuilt)
      if (Built(name)) return name;
    return kStartScene;
  }
  if (requested == kStartScene) return requested;
  for (const std::string& name : kBuilt) {
    if (requested != name) continue;
    if (!Built(name))
      throw std::runtime_error("the " + name + " scene has not been built (no " + SceneFile(name).string() +
                               "; build the game's scenes)");
    return requested;
  }
  throw std::runtime_error("--scene: no scene named \"" + requested + "\" (the scenes are " + kLoadingScene + ", " +
                           kHomeScene + ", " + kGamePlayScene + " and " + kStartScene + ")");
}

}  // namespace app
