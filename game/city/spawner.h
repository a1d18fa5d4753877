// Creates the gameplay scene's run-time objects from templates. For now it carries the
// quest zone's green arrow particle; the city's characters, broken cars and effects join
// it with the city.
#pragma once
#include "engine/core/scene_file.h"
#include "engine/core/transform.h"
#include "game/session/singleton.h"

class Spawner : public BasicSingleton<Spawner> {
 public:
  engine::Template arrowGreenTemplate;

  // A new arrow particle placed as a child of `Parent`; null when no template is set.
  engine::GameObject* CreateArrowGreenParticle(engine::Transform& Parent);
};
