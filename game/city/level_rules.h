// Rules every level keeps, wherever it is described or checked: the number its name
// holds, and the least time its limit must allow.
#pragma once
#include <string_view>

namespace level_rules {

// The slowest car's top speed, m/s: a new player's.
inline constexpr float kSlowestCarSpeed = 9;
// Seconds a zone is allowed for stopping in it.
inline constexpr float kSecondsPerZone = 2;

// The least time limit for a drive of `metres` through `zones` zones: at the slowest
// car's speed, holding in each zone.
inline float LeastTime(float metres, int zones) { return metres / kSlowestCarSpeed + kSecondsPerZone * zones; }

// The level number a name holds ("Level_12" holds 12): its first run of digits; -1
// without digits or with more than six.
int LevelNumberIn(std::string_view name);

}  // namespace level_rules
