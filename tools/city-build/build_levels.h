// The level objects (LevelController, SystemQuest, start and safe points, one zone per
// road-race quest) and the BossCity that holds the revive point.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "tools/city-build/description.h"

namespace city_build {

// The level objects under `parent`, inactive, in level order.
std::vector<engine::GameObject*> BuildLevels(const Description& d, engine::Transform& parent);
void BuildBossCity(const Description& d, engine::Transform& parent);

}  // namespace city_build
