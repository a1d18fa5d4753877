#include "game/autopilot/lane_path.h"
#include "game/autopilot/flat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autopilot {

namespace {
using engine::Vector3;

constexpr float kRunIn = 10;  // metres of straight line before the stop point

Vector3 RightOf(const Vector3& way) { return {way.z, 0, -way.x}; }
float HeadingOf(const Vector3& v) { return glm::degrees(std::atan2(v.z, v.x)); }

// Of the target's two headings, the one on the side the car turns onto the last street
// from: turning left the heading grows toward the street's way, turning right it falls.
float ApproachHeading(const std::vector<Vector3>& centre, const streets::Route& route, const ZoneTarget& target) {
  const std::size_t n = centre.size();  // the last is the stop point
  if (n < 3 || target.heading == target.otherHeading) return target.heading;
  const float street = HeadingOf(target.goal.direction);
  float turn = 0;  // > 0: left
  if (route.turnBack[n - 3]) {
    turn = 1;  // the car turns round to the left
  } else {
    const Vector3 in = centre[n - 2] - centre[n - 3];
    if (glm::length(Flat(in)) < 1e-3f) return target.heading;
    turn = engine::DeltaAngle(HeadingOf(in), street);
  }
  if (std::abs(turn) < 1) return target.heading;
  const bool belowFirst = engine::DeltaAngle(street, target.heading) < 0;
  return (turn > 0) == belowFirst ? target.heading : target.otherHeading;
}
}  // namespace

LanePath BuildLanePath(const Vector3& from, const streets::Route& route, const ZoneTarget& target, float laneOffset) {
  LanePath path;
  path.turnBackAtStart = route.turnBackAtStart;
  path.halfWidth = 2 * laneOffset;
  path.points.push_back(Flat(from));
  path.turnBack.push_back(false);
  // Road-centre points: the car, the route's crossings, the stop point.
  std::vector<Vector3> centre{Flat(from)};
  for (const Vector3& p : route.points) centre.push_back(Flat(p));
  path.endFacing = FacingOf(ApproachHeading(centre, route, target));
  for (std::size_t i = 1; i + 1 < centre.size(); ++i) {
    const Vector3 in = FlatUnit(centre[i] - centre[i - 1]);
    const Vector3 out = FlatUnit(centre[i + 1] - centre[i]);
    if (glm::length(in) == 0 || glm::length(out) == 0) continue;
    const Vector3 r1 = RightOf(in), r2 = RightOf(out);
    if (route.turnBack[i - 1]) {
      // Turning round: the lane's end on the way in, then the lane on the way out.
      path.points.push_back(centre[i] + r1 * laneOffset);
      path.turnBack.push_back(true);
      path.points.push_back(centre[i] + r2 * laneOffset);
      path.turnBack.push_back(false);
      continue;
    }
    // Where the two lane lines meet.
    path.points.push_back(centre[i] + (r1 + r2) * (laneOffset / (1 + glm::dot(r1, r2))));
    path.turnBack.push_back(false);
  }
  const Vector3 stop = Flat(target.goal.point);
  const Vector3 runIn = stop - path.endFacing * kRunIn;
  if (glm::length(runIn - path.points.back()) > 2 && glm::dot(runIn - path.points.back(), path.endFacing) > 0)
    path.points.push_back(runIn), path.turnBack.push_back(false);
  path.points.push_back(stop);
  path.turnBack.push_back(false);
  return path;
}

float LanePath::SegmentLength(int segment) const { return glm::length(points[segment + 1] - points[segment]); }

LanePath::Place LanePath::Locate(const Vector3& position, int fromSegment) const {
  Place best;
  best.segment = std::clamp(fromSegment, 0, std::max(0, segmentCount() - 1));
  if (segmentCount() <= 0) return best;
  const Vector3 p = Flat(position);
  float bestDistance = std::numeric_limits<float>::infinity();
  // Only the next few segments: a path may cross itself.
  for (int s = best.segment; s < std::min(segmentCount(), fromSegment + 3); ++s) {
    const float len = SegmentLength(s);
    const Vector3 d = len > 1e-6f ? (points[s + 1] - points[s]) / len : Vector3(0, 0, 0);
    const bool last = s == segmentCount() - 1;
    float t = glm::dot(p - points[s], d);
    t = last ? std::max(t, 0.0f) : std::clamp(t, 0.0f, len);
    const float dist = glm::length(p - (points[s] + d * t));
    // A turn-back corner is a place the car must reach: stop searching past it.
    if (dist < bestDistance - 0.01f) {
      bestDistance = dist;
      best.segment = s;
      best.along = t;
      best.offset = dist;
    }
    if (turnBack[s + 1]) break;
  }
  float remaining = SegmentLength(best.segment) - best.along;
  for (int s = best.segment + 1; s < segmentCount(); ++s) remaining += SegmentLength(s);
  best.remaining = remaining;
  return best;
}

Vector3 LanePath::Ahead(const Place& place, float distance) const {
  if (segmentCount() <= 0) return points.empty() ? Vector3(0, 0, 0) : points.back() + endFacing * distance;
  int s = place.segment;
  float along = place.along + distance;
  while (s < segmentCount() - 1 && along > SegmentLength(s) && !turnBack[s + 1]) {
    along -= SegmentLength(s);
    ++s;
  }
  const float len = SegmentLength(s);
  if (s == segmentCount() - 1 && along > len) return points.back() + endFacing * (along - len);
  const Vector3 d = len > 1e-6f ? (points[s + 1] - points[s]) / len : endFacing;
  return points[s] + d * std::min(along, len);
}

}  // namespace autopilot
