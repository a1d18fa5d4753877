// Objects of the scenes being played found by name, shown or not, as a test looks for
// what a scene file made.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine::testing {

namespace detail {
inline GameObject* FindBelow(GameObject& go, const std::string& name, bool shownOnly) {
  if (go.name() == name && (!shownOnly || go.activeInHierarchy())) return &go;
  for (Transform* child : go.transform().children())
    if (GameObject* found = FindBelow(child->gameObject(), name, shownOnly)) return found;
  return nullptr;
}
}  // namespace detail

// The first object of that name in the active scene, then in the persistent one, each
// searched depth first; with `shownOnly`, the first of them that is shown.
inline GameObject* FindPlayed(const std::string& name, bool shownOnly = false) {
  for (Scene* scene : {&SceneManager::GetActiveScene(), &Runtime::persistentScene()})
    for (GameObject* root : scene->GetRootGameObjects())
      if (GameObject* go = detail::FindBelow(*root, name, shownOnly)) return go;
  return nullptr;
}

// Whether the first object of that name is shown.
inline bool ShownPlayed(const std::string& name) {
  GameObject* go = FindPlayed(name);
  return go && go->activeInHierarchy();
}

}  // namespace engine::testing
