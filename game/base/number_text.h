// Numbers as the screens write them.
#pragma once
#include <string>

// The shortest decimal text that reads back as `value`: 30 -> "30", 15.5 -> "15.5".
std::string ShortestText(float value);
// `value` rounded to a whole number (halves away from zero) with at least `digits`
// digits: (5.4, 2) -> "05", (59.6, 2) -> "60", (-1, 2) -> "-01".
std::string PaddedRounded(float value, int digits);
// The level clock, "mm:ss": the time is rounded to whole seconds before it is split, so
// that a minute never reads 60 seconds (59.6 -> "01:00"); below zero reads "00:00".
std::string ClockText(float seconds);
// A duration as the panels write it, "m:ss": 60 -> "1:00", 125 -> "2:05".
std::string DurationText(float seconds);
