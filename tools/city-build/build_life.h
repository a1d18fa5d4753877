// The city's life: traffic cars on closed loops in the lanes (TrafficCar) and the
// pedestrians' routes on the pavements and crossings (TrafficPeoplePoint).
#pragma once
#include "engine/core/transform.h"
#include "tools/city-build/city_layout.h"
#include "tools/city-build/description.h"

namespace city_build {

// Builds `City Life` under `parent`; a traffic look that cannot be loaded stops the
// build with a DescriptionError naming the car.
void BuildCityLife(const Description& d, const CityLayout& layout, engine::Transform& parent);

}  // namespace city_build
