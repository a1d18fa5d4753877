/*
 * Formats one output line per level in the description's order, rounding the drive to whole metres
 * and deriving its seconds from level_rules::kSlowestCarSpeed; with no levels the text is empty.
 */
#include "tools/city-build/level_report.h"

#include <cmath>
#include <sstream>

#include "game/city/level_rules.h"

namespace city_build {

std::string LevelReport(const Description& d) {
  std::ostringstream out;
  for (const LevelSpec& level : d.levels)
    out << level.name << ": " << level.zones.size() << " zones, shortest drive " << std::lround(level.drive) << " m ("
        << std::lround(level.drive / level_rules::kSlowestCarSpeed) << " s at " << level_rules::kSlowestCarSpeed
        << " m/s), time limit " << level.time << " s\n";
  return out.str();
}

}  // namespace city_build
