/*
 * Turns a list of points into a table of running lengths when a path is built, then answers
 * distance queries from that table. Find maps a distance to a segment and the metres into it;
 * PointAt blends along that segment, DirectionAt takes its unit vector, and RotationAt builds on
 * DirectionAt. The codec moves paths to and from JSON.
 */
#include "engine/tween/path.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_ENUM(PathEnd, {"Loop", PathEnd::Loop}, {"Stop", PathEnd::Stop});

Path::Path(std::vector<Vector3> points, bool closed) : points_(std::move(points)), closed_(closed) {
  const std::size_t n = points_.size();
  // Four points make 3 segments open and 4 closed; fewer than two make none, which leaves the
  // table empty and length() at 0.
  const std::size_t segments = n < 2 ? 0 : (closed_ ? n : n - 1);
  cumulative_.reserve(segments);
  float total = 0;
  for (std::size_t i = 0; i < segments; ++i) {
    total += glm::length(SegmentEnd(i) - points_[i]);
    cumulative_.push_back(total);
  }
}

// The modulo only matters for the closing segment, whose end is point 0. Needs at least one point.
Vector3 Path::SegmentEnd(std::size_t segment) const { return points_[(segment + 1) % points_.size()]; }

// Callers rule out a zero length first: fmod by 0 gives NaN, and an empty table has no last entry.
Path::Spot Path::Find(float distance, PathEnd end) const {
  const float total = length();
  float d = std::isfinite(distance) ? distance : 0.0f;
  if (end == PathEnd::Loop) {
    // fmod keeps the sign: on a length of 10, -3 stays -3 and becomes 7 below. A tiny negative can
    // round up to the full length, which the end branch handles.
    d = std::fmod(d, total);
    if (d < 0) d += total;
  } else {
    d = std::clamp(d, 0.0f, total);
  }
  // The first segment that ends beyond d; zero-length segments are passed over.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  if (it == cumulative_.end()) {
    // Exactly at the end of an open path: the end of the last segment with a length.
    std::size_t last = cumulative_.size() - 1;
    while (last > 0 && cumulative_[last] == cumulative_[last - 1]) --last;
    const float start = last == 0 ? 0.0f : cumulative_[last - 1];
    return {last, cumulative_[last] - start};
  }
  // With running lengths 4, 4, 10 a distance of 4 gives segment 2, 0 metres in.
  const std::size_t s = static_cast<std::size_t>(it - cumulative_.begin());
  const float start = s == 0 ? 0.0f : cumulative_[s - 1];
  return {s, d - start};
}

Vector3 Path::PointAt(float distance, PathEnd end) const {
  if (points_.empty()) return vec3::zero;
  if (length() <= 0) return points_.front();
  const Spot spot = Find(distance, end);
  const Vector3 a = points_[spot.segment], b = SegmentEnd(spot.segment);
  const float len = glm::length(b - a);
  return len > 0 ? a + (b - a) * (spot.along / len) : a;
}

Vector3 Path::DirectionAt(float distance, PathEnd end) const {
  if (length() <= 0) return vec3::zero;
  const Spot spot = Find(distance, end);
  // Find settles on a segment that adds length, so this difference is not zero.
  return glm::normalize(SegmentEnd(spot.segment) - points_[spot.segment]);
}

Quaternion Path::RotationAt(float distance, PathEnd end) const {
  const Vector3 d = DirectionAt(distance, end);
  return glm::length(d) > 0 ? LookRotation(d) : IdentityRotation();
}

void Codec<Path>::Read(const Json& j, Path& v, LoadContext& ctx) {
  if (!j.is_object()) ThrowExpected("a path {\"points\": [[x, y, z], ...], \"closed\": false}", j);
  std::vector<Vector3> points;
  bool closed = false;
  for (auto& [key, value] : j.items()) {
    if (key != "points" && key != "closed")
      throw FieldError("unknown field '" + key + "' of Path (known: points, closed)");
    try {
      if (key == "points") {
        Codec<std::vector<Vector3>>::Read(value, points, ctx);
      } else {
        Codec<bool>::Read(value, closed, ctx);
      }
    } catch (const FieldError& e) {
      throw FieldError(key + ": " + e.what());
    }
  }
  if (points.size() < 2)
    throw FieldError("points: a path needs at least 2 points, got " + std::to_string(points.size()));
  // Assigned last, so a read that throws leaves `v` as it was.
  v = Path(std::move(points), closed);
}

Json Codec<Path>::Write(const Path& v, SaveContext& ctx) {
  return {{"points", Codec<std::vector<Vector3>>::Write(v.points(), ctx)}, {"closed", v.closed()}};
}

}  // namespace engine
