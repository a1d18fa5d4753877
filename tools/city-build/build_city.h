// The city's ground, streets, blocks, the car station, obstacles and pickups, built
// under a parent from the description.
#pragma once
#include <array>
#include <map>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "tools/city-build/city_layout.h"
#include "tools/city-build/description.h"

namespace city_build {

// A house's door (its house point) and the contact point at the kerb in front of it.
struct DoorPoints {
  engine::Transform* house = nullptr;
  engine::Transform* contact = nullptr;
};

struct CityParts {
  engine::Transform* barrier = nullptr;            // the station's barrier arm pivot
  engine::GameObject* barrierSafe = nullptr;       // the collider that closes the station's gate
  std::map<std::array<int, 3>, DoorPoints> doors;  // by [column, row, house number]
};

CityParts BuildCity(const Description& d, const CityLayout& layout, engine::Transform& parent);

// The looks of the buildings the camera fades: normal and see-through.
engine::Material FadeLook(const engine::Color& walls, bool faded);

}  // namespace city_build
