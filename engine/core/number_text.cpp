/*
 * Parses with from_chars, which ignores the locale and skips no blanks, and accepts a number just
 * when it used up the whole text: "12" passes, "12a" does not.
 */
#include "engine/core/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
  std::int64_t n = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, n);
  if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
  return n;
}

std::optional<double> ParseNumber(std::string_view text) {
  double d = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, d, std::chars_format::general);
  // from_chars itself accepts "inf" and "nan"; isfinite turns them away.
  if (ec != std::errc() || at != end || text.empty() || !std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace engine
