/*
 * Writes numbers as text without using the locale. Both time texts go through MinutesAndSeconds,
 * so they round alike, and PaddedRounded fills in their leading zeros.
 */
#include "game/base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

std::string ShortestText(float value) {
  if (value == 0) return "0";  // also for -0
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end comes from `result.ptr`.
  return std::string(buffer, result.ptr);
}

std::string PaddedRounded(float value, int digits) {
  const long long whole = std::llround(value);
  // The sign is set aside and put back after padding, so it does not count as a digit; -0.4 rounds
  // to 0 and gets no minus.
  std::string text = std::to_string(std::llabs(whole));
  if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  return whole < 0 ? "-" + text : text;
}

namespace {
// Whole minutes and the seconds past them, `seconds` rounded first (halves up).
std::pair<long long, long long> MinutesAndSeconds(float seconds) {
  const long long whole = seconds > 0 ? std::llround(seconds) : 0;
  return {whole / 60, whole % 60};
}
}  // namespace

// Minutes are not folded into hours: 6000 reads "100:00".
std::string ClockText(float seconds) {
  const auto [m, s] = MinutesAndSeconds(seconds);
  return PaddedRounded(static_cast<float>(m), 2) + ":" + PaddedRounded(static_cast<float>(s), 2);
}

std::string DurationText(float seconds) {
  const auto [m, s] = MinutesAndSeconds(seconds);
  return std::to_string(m) + ":" + PaddedRounded(static_cast<float>(s), 2);
}
