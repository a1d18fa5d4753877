/*
 * Picks where and which way a car should stop in a zone. ApproachZone tries the four ground axes,
 * asks SafeHeadings which headings near each the zone's rule accepts with room to spare, and looks
 * for a street that fits; the one with the smallest offset wins. The result is empty when no axis
 * passes.
 */
#include "game/quest/zone_approach.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/city/street_geometry.h"

namespace approach {

namespace {
using engine::Vector3;

float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}
}  // namespace

// Heading 0 is +x and 90 is +z.
Vector3 FacingOf(float heading) {
  const float r = glm::radians(heading);
  return {std::cos(r), 0, std::sin(r)};
}

std::vector<float> SafeHeadings(const ArrowDirectionOnLocationStat& rule, float axis, float margin) {
  auto acceptedAround = [&](float h) {
    // With a margin of 6 this tests 49 headings, so a gap in the rule inside the band is noticed
    // too.
    for (float d = -margin; d <= margin + 1e-3f; d += 0.25f)
      if (!rule.Check_Right_Arrow_Direction(Wrap(h + d))) return false;
    return true;
  };
  // Stopping at 20 - margin keeps the tested band within 20 degrees of the axis. The smallest
  // offset wins: if the rule took 70 to 85 degrees, axis 90 with margin 6 would first pass at 79.
  for (float o = 0; o <= 20 - margin; o += 1) {
    std::vector<float> found;
    if (acceptedAround(axis - o)) found.push_back(Wrap(axis - o));
    if (o > 0 && acceptedAround(axis + o)) found.push_back(Wrap(axis + o));
    if (!found.empty()) return found;
  }
  return {};
}

std::optional<ZoneTarget> ApproachZone(const LocationZone& zone, const ArrowDirectionOnLocationStat& rule,
                                       const std::vector<Vector3>& nodes, const std::vector<StreetEdge>& edges,
                                       float roadWidth) {
  const Vector3 centre{(zone.Min_X_Zone + zone.Max_X_Zone) / 2, 0, (zone.Min_Z_Zone + zone.Max_Z_Zone) / 2};
  std::optional<ZoneTarget> best;
  float bestOffset = std::numeric_limits<float>::infinity();
  for (float axis : {90.0f, -90.0f, 0.0f, 180.0f}) {
    const std::vector<float> headings = SafeHeadings(rule, axis, 6);
    if (headings.empty()) continue;
    const Vector3 way = FacingOf(axis);
    const streets::StreetHit street = streets::NearestStreet(nodes, edges, centre, way, 30);
    // On equal offsets the axis tried earlier stays.
    if (street.edge < 0 || street.offset >= bestOffset) continue;
    const StreetEdge& e = edges[street.edge];
    Vector3 a = nodes[e.a], b = nodes[e.b];
    a.y = b.y = 0;
    const Vector3 onStreet = a + glm::normalize(b - a) * street.along;
    // The street must run through the zone (or its kerb touch it).
    const float reach = roadWidth / 2;
    if (onStreet.x < zone.Min_X_Zone - reach || onStreet.x > zone.Max_X_Zone + reach ||
        onStreet.z < zone.Min_Z_Zone - reach || onStreet.z > zone.Max_Z_Zone + reach)
      continue;
    const Vector3 right{way.z, 0, -way.x};
    Vector3 stop = onStreet + right * streets::LaneOffset(roadWidth);
    // The inset is a fifth of the zone's width, at most 1 m: 0.8 for 4 m, 1 for 10 m. This also
    // keeps the lower bound below the upper, as std::clamp needs.
    const float mx = std::min(1.0f, 0.4f * (zone.Max_X_Zone - zone.Min_X_Zone) / 2);
    const float mz = std::min(1.0f, 0.4f * (zone.Max_Z_Zone - zone.Min_Z_Zone) / 2);
    stop.x = std::clamp(stop.x, zone.Min_X_Zone + mx, zone.Max_X_Zone - mx);
    stop.z = std::clamp(stop.z, zone.Min_Z_Zone + mz, zone.Max_Z_Zone - mz);
    bestOffset = street.offset;
    // The stop keeps the street axis as its way, while the accepted headings may lean from it;
    // front and back differ when both sides passed at the same offset.
    best = ZoneTarget{{stop, way}, headings.front(), FacingOf(headings.front()), headings.back()};
  }
  return best;
}

}  // namespace approach
