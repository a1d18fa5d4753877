// The three steps from a description's JSON to a description the builder can trust:
// read (shapes and values into records, naming the field at fault), resolve (the places
// the description implies: zones at houses, broken cars, each level's drive) and check
// (the places against the city; it changes nothing). ReadDescription runs all three.
#pragma once
#include "engine/core/reflection.h"
#include "tools/city-build/description.h"

namespace city_build {

Description ParseDescription(const engine::Json& json);
void ResolveDescription(Description& d);
void CheckDescription(const Description& d);

// Where a towing zone's broken car stands along the street: 3 m beyond the zone's front
// edge, on the centre of its lane.
engine::Vector3 BrokenCarFront(const ZoneSpec& zone);

}  // namespace city_build
