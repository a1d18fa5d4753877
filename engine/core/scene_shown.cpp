/*
 * Logs the active scene's name when it changes; reloading a scene of the same name logs nothing.
 */
#include "engine/core/scene_shown.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

void NoteSceneShown() {
  static std::string shown;
  const std::string& name = SceneManager::GetActiveScene().name();
  if (name == shown) return;
  shown = name;
  Log::Info("scene shown: " + name);
}

}  // namespace engine
