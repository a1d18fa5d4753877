// The device's local wall clock as the telemetry messages carry it.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace Zembra {

class LocalClock {
 public:
  // Whole milliseconds from 1970-01-01 00:00 to the local wall-clock time of `when`
  // (local time read as if it were UTC), truncated toward zero.
  static std::int64_t Millis(std::chrono::system_clock::time_point when);
  static std::int64_t NowMillis() { return Millis(std::chrono::system_clock::now()); }
  // "2024-05-01 13:45:10.123": the local time, for the diagnostic log.
  static std::string NowText();
};

}  // namespace Zembra
