#include "game/economy/local_date_text.h"

#include <iomanip>
#include <sstream>

std::string Local_Date_Text(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  std::ostringstream out;
  out << std::put_time(&local, "%m/%d/%Y %H:%M:%S");
  return out.str();
}

std::optional<std::time_t> Parse_Local_Date_Text(const std::string& text) {
  std::tm local{};
  std::istringstream in(text);
  in >> std::get_time(&local, "%m/%d/%Y %H:%M:%S");
  if (in.fail()) return std::nullopt;
  in >> std::ws;
  if (!in.eof()) return std::nullopt;
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return time;
}
