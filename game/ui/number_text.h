// Numbers as the screens write them.
#pragma once
#include <string>

// The shortest decimal text that reads back as `value`: 30 -> "30", 15.5 -> "15.5".
std::string ShortestText(float value);
// `value` rounded to a whole number (halves away from zero) with at least `digits`
// digits: (5.4, 2) -> "05", (59.6, 2) -> "60", (-1, 2) -> "-01".
std::string PaddedRounded(float value, int digits);
