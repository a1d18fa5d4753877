// Numbers read from text that comes from outside (the command line, the settings): all
// of the text, in plain decimal, or nothing. No blanks, signs other than a leading '-',
// hexadecimal, infinities or NaN.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// A whole number that fits 64 bits.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);
// A finite number (decimal point and exponent allowed).
std::optional<double> ParseNumber(std::string_view text);

}  // namespace engine
