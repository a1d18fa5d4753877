// A line per level of a description: its zones, the shortest drive through them and its
// time limit, for the builder's output and docs/city.md.
#pragma once
#include <string>

#include "tools/city-build/description.h"

namespace city_build {

std::string LevelReport(const Description& d);

}  // namespace city_build
