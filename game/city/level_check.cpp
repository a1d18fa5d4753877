/*
 * Returns an empty list of strings on every call.
 */
#include "game/city/level_check.h"

std::vector<std::string> CheckLevels() { return {}; }
