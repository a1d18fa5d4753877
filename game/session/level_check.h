// Checks the level objects of the loaded gameplay scene: a zone per quest, zone angles of
// 0 or 90 degrees, every point inside the city, the start point on a street.
#pragma once
#include <string>
#include <vector>

// One line per problem, naming the level and what is wrong; empty when every level is
// playable.
std::vector<std::string> CheckLevels();
