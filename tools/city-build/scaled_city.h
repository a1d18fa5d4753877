// A larger city for benchmarks only: the shipped description laid out `tiles` x `tiles`
// times side by side, its own copy in the middle so that its levels stand where they
// did, with a chosen crowd of traffic cars and pedestrians. The forty real levels never
// use it.
#pragma once
#include "engine/core/reflection.h"

namespace city_build {

struct CityScale {
  int tiles = 3;         // odd, so that the middle copy's streets stay where they were
  int cars = 88;         // traffic cars kept, the middle copy's first, then the next copies'
  int pedestrians = 96;  // walkers' routes kept, in the same order
  int levels = 3;        // the first levels kept: the road races
};

// The description (JSON as in assets/city/gameplay.json) of the scaled city: the grid,
// blocks, obstacles, pickups, traffic loops and walkers' routes copied into every tile,
// the station only in the middle one, the first levels kept, their house zones moved to
// the middle copy's houses. (A later level may leave a car on the far side of the ring
// road, which here is in front of the next copy's houses.) Throws std::invalid_argument for an even or non-positive `tiles` or a crowd
// larger than the copies hold or more levels than there are. ReadDescription checks the result as any description.
engine::Json ScaledCity(const engine::Json& description, const CityScale& scale);

}  // namespace city_build
