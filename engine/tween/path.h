// A path through points in world space, sampled by distance along it: straight
// segments from point to point, and on a closed path from the last point back to the
// first. Level data writes it as {"points": [[x, y, z], ...], "closed": true}
// (docs/paths.md); a Path member can be a field of a scene behaviour.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

// What a distance beyond the ends means.
enum class PathEnd {
  Loop,  // wraps around the length: length + 1 is 1 along the path (also for negatives)
  Stop,  // clamps to the ends
};

class Path {
 public:
  Path() = default;
  Path(std::vector<Vector3> points, bool closed);

  const std::vector<Vector3>& points() const { return points_; }
  bool closed() const { return closed_; }
  // Metres along every segment, the closing one included.
  float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }

  // The point `distance` metres along the path. No points: the origin.
  Vector3 PointAt(float distance, PathEnd end = PathEnd::Loop) const;
  // Unit direction of travel there (a point on a corner takes the segment leaving it).
  // Zero when the path has no length.
  Vector3 DirectionAt(float distance, PathEnd end = PathEnd::Loop) const;
  // A rotation that faces along the path there, y up; identity without a length.
  Quaternion RotationAt(float distance, PathEnd end = PathEnd::Loop) const;

 private:
  struct Spot {
    std::size_t segment;  // from point `segment` to the next (wrapping on closed paths)
    float along;          // metres into it
  };
  Spot Find(float distance, PathEnd end) const;
  Vector3 SegmentEnd(std::size_t segment) const;

  std::vector<Vector3> points_;
  bool closed_ = false;
  std::vector<float> cumulative_;  // length up to the end of each segment
};

template <> struct Codec<Path> {
  // Needs at least two points; names what is wrong otherwise.
  static void Read(const Json& j, Path& v, LoadContext& ctx);
  static Json Write(const Path& v, SaveContext& ctx);
};

}  // namespace engine
