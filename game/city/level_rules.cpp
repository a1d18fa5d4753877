/*
 * Reads the first run of digits in a name as a number.
 */
#include "game/city/level_rules.h"

#include <algorithm>

namespace level_rules {

int LevelNumberIn(std::string_view name) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const auto first = std::find_if(name.begin(), name.end(), isDigit);
  const auto last = std::find_if_not(first, name.end(), isDigit);
  // Six digits give at most 999999, which keeps the sum below within an int.
  if (first == name.end() || last - first > 6) return -1;
  int number = 0;
  for (auto c = first; c != last; ++c) number = number * 10 + (*c - '0');
  return number;
}

}  // namespace level_rules
