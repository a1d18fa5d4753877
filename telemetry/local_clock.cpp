/*
 * Converts instants to the device's local time through localtime_r, which applies the zone rules
 * for that moment, daylight saving included; no state is kept between calls.
 */
#include "telemetry/local_clock.h"

#include <cstdio>
#include <ctime>

namespace Zembra {

namespace {
long OffsetSeconds(std::time_t t, std::tm& local) {
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}
}  // namespace

std::int64_t LocalClock::Millis(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const std::int64_t utc = duration_cast<milliseconds>(when.time_since_epoch()).count();
  // The offset in force at that instant (floor to whole seconds so times before 1970 work).
  const std::time_t seconds = static_cast<std::time_t>(floor<std::chrono::seconds>(when.time_since_epoch()).count());
  std::tm local{};
  // With an offset of 7200 seconds (UTC+2), 7,200,000 ms are added. The widening comes before the
  // multiplication, as long may have 32 bits.
  return utc + static_cast<std::int64_t>(OffsetSeconds(seconds, local)) * 1000;
}

std::string LocalClock::NowText() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  // strftime has no milliseconds, so they are taken from the same instant.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  char full[48];
  std::snprintf(full, sizeof full, "%s.%03d", text, static_cast<int>(ms));
  return full;
}

}  // namespace Zembra
