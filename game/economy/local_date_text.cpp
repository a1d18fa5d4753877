/*
 * Converts between a time and its regional text. Writing and parsing share one format and one
 * locale, chosen on first use and kept for the whole run, so text written under another region's
 * settings may not parse.
 */
#include "game/economy/local_date_text.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace {
// %x: the short date, %X: the time to the second, both as the region writes them.
constexpr const char* kFormat = "%x %X";

const std::locale& Regional() {
  static const std::locale regional = [] {
    try {
      return std::locale("");
    } catch (const std::runtime_error&) {
      return std::locale::classic();  // a locale the system lacks
    }
  }();
  return regional;
}
}  // namespace

std::string Local_Date_Text(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  std::ostringstream out;
  out.imbue(Regional());
  out << std::put_time(&local, kFormat);
  return out.str();
}

std::optional<std::time_t> Parse_Local_Date_Text(const std::string& text) {
  std::tm local{};
  std::istringstream in(text);
  in.imbue(Regional());
  in >> std::get_time(&local, kFormat);
  if (in.fail()) return std::nullopt;
  in >> std::ws;
  // Trailing blanks are accepted; anything else after the time rejects the text.
  if (!in.eof()) return std::nullopt;
  // Lets mktime work out daylight saving for that date; the zeroed struct would claim standard
  // time.
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return time;
}

std::time_t Local_Midnight_After(std::time_t time, int days) {
  std::tm local{};
  localtime_r(&time, &local);
  // mktime carries surplus days over: 30 January plus 3 is day 33, which becomes 2 February.
  local.tm_mday += days;
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  return std::mktime(&local);
}
