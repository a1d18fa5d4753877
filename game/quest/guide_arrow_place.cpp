#include "game/quest/guide_arrow_place.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace {

constexpr float kDegrees = 57.29578f;

struct Box {
  engine::Vector2 min, max;
  bool Contains(engine::Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// How far along `dir` from `from` (inside `box`) the ray leaves the box.
float Exit(engine::Vector2 from, engine::Vector2 dir, const Box& box) {
  float s = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 2; ++axis) {
    if (dir[axis] > 0) s = std::min(s, (box.max[axis] - from[axis]) / dir[axis]);
    if (dir[axis] < 0) s = std::min(s, (box.min[axis] - from[axis]) / dir[axis]);
  }
  return std::max(s, 0.0f);
}

}  // namespace

GuideArrowPlace PlaceGuideArrow(const engine::Vector3& car, const engine::Vector3& target, engine::Vector2 screen,
                                const GuideArrowArea& area) {
  const float m = area.margin * screen.y;
  const Box safe{{m, m}, {screen.x - m, screen.y * (1 - area.top) - m}};
  const engine::Vector2 corner{screen.x * area.miniMap.x - m, screen.y * area.miniMap.y - m};
  const auto inCorner = [&](engine::Vector2 p) { return p.x > corner.x && p.y > corner.y; };
  const engine::Vector2 centre = (safe.min + safe.max) * 0.5f;

  GuideArrowPlace out;
  const engine::Vector2 point{target.x, target.y};
  const bool behind = target.z < 0;
  if (!behind && safe.Contains(point) && !inCorner(point)) {
    out.position = point;
    out.onTarget = true;
  } else {
    // A point behind the camera projects mirrored through the centre.
    engine::Vector2 dir = behind ? centre - point : point - centre;
    if (glm::length(dir) < 1e-3f) dir = {0, -1};  // straight behind: the bottom edge
    engine::Vector2 p = centre + dir * Exit(centre, dir, safe);
    if (inCorner(p)) {
      // Stop where the ray meets the mini-map's corner instead (the centre lies below
      // and left of it, so the ray enters it where it passes both of its sides).
      const float sx = dir.x > 0 ? (corner.x - centre.x) / dir.x : 0;
      const float sy = dir.y > 0 ? (corner.y - centre.y) / dir.y : 0;
      p = centre + dir * std::max(sx, sy);
    }
    out.position = p;
  }
  // On the target it points from the car to it; on the edge, along the edge's ray.
  const engine::Vector2 look = out.onTarget ? point - engine::Vector2(car.x, car.y) : out.position - centre;
  out.angle = std::atan2(look.y, look.x) * kDegrees - 90;
  return out;
}
