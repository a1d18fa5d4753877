/*
 * Finds or creates the scene's hub and drops or looks up its listeners by event type and id.
 */
#include "game/base/scene_events.h"

#include <algorithm>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"

SceneEvents* SceneEvents::Find() { return engine::FindObjectOfType<SceneEvents>(); }

SceneEvents& SceneEvents::Here() {
  if (SceneEvents* hub = Find()) return *hub;
  // Reached only by subscribing; publishing without a hub creates nothing.
  return engine::GameObject::Create("SceneEvents").AddComponent<SceneEvents>();
}

void SceneEvents::Remove(std::type_index type, int id) {
  const auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  // Publish loops over a copy, so a listener may unsubscribe during its call.
  std::erase_if(it->second, [id](const Entry& e) { return e.id == id; });
}

bool SceneEvents::Has(std::type_index type, int id) const {
  const auto it = listeners_.find(type);
  return it != listeners_.end() &&
         std::any_of(it->second.begin(), it->second.end(), [id](const Entry& e) { return e.id == id; });
}
