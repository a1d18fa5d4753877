#include "tools/city-build/level_report.h"

#include <cmath>
#include <sstream>

#include "tools/city-build/city_layout.h"

namespace city_build {

std::string LevelReport(const Description& d) {
  const CityLayout layout(d.grid);
  StreetGraph graph;
  layout.FillGraph(graph);
  std::ostringstream out;
  for (const LevelSpec& level : d.levels) {
    float distance = 0;
    engine::Vector3 from = level.start.at;
    for (const ZoneSpec& z : level.zones) {
      distance += graph.DrivingDistance(from, z.pose.at);
      from = z.pose.at;
    }
    out << level.name << ": " << level.zones.size() << " zones, shortest drive " << std::lround(distance) << " m ("
        << std::lround(distance / 9) << " s at 9 m/s), time limit " << level.time << " s\n";
  }
  return out.str();
}

}  // namespace city_build
