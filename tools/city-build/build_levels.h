// The level objects (LevelController, SystemQuest, start and safe points, one zone per
// quest, with its house, contact or broken-car points) and the BossCity that holds the revive point.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "tools/city-build/build_city.h"
#include "tools/city-build/description.h"

namespace city_build {

// The level objects under `parent`, inactive, in level order.
std::vector<engine::GameObject*> BuildLevels(const Description& d, const CityParts& city, engine::Transform& parent);
void BuildBossCity(const Description& d, engine::Transform& parent);

}  // namespace city_build
