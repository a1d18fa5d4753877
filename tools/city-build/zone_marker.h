// A zone's marks on the ground: the outline of its rectangle and an arrow for each way
// its heading rule allows, so that a player can read where to stop and which way to
// face from the gameplay camera.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "game/quest/arrow_direction_on_location_stat.h"

namespace city_build {

// The ways along the world axes that `rule` accepts, as unit vectors on the ground.
std::vector<engine::Vector3> AllowedWays(const ArrowDirectionOnLocationStat& rule);

// The marks for a rectangle centred on `centre` (on the ground) with half sizes `hx`
// and `hz` along x and z, under `parent` (at the world origin); hidden.
engine::GameObject& BuildZoneMarker(engine::Transform& parent, const std::string& name, const engine::Vector3& centre,
                                    float hx, float hz, const ArrowDirectionOnLocationStat& rule);

}  // namespace city_build
