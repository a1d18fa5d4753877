// The bodies of the five cars of the catalogue, built from primitives, so that the
// showroom and the gameplay car share one look per car: a small hatchback, a taxi, a
// pickup, a police cruiser and a sports car, from the free car to the dearest. Each
// stands on y = 0 facing +z with its wheels where the player's car rig has them
// (0.8 m either side, 1.3 m ahead and behind, radius 0.35 m).
#pragma once
#include "engine/render/mesh.h"

namespace car_bodies {

inline constexpr int kCount = 5;

// The body of the car with catalogue ID `id` (0 to kCount - 1); with `wheels`, its four
// tyres too (the gameplay car poses separate wheel meshes instead). Throws
// std::out_of_range naming the ID for any other.
engine::Model Body(int id, bool wheels);

}  // namespace car_bodies
