#include "game/autopilot/obstacle_watch.h"
#include "game/autopilot/flat.h"

#include <algorithm>
#include <cmath>

namespace autopilot {

namespace {
using engine::Vector3;

constexpr float kStep = 0.5f;  // metres between the path's samples

}  // namespace

Blocker NearestInPath(const LanePath& path, const LanePath::Place& place, const std::vector<Obstacle>& obstacles,
                      const WatchSettings& settings) {
  Blocker best;
  if (path.points.empty()) return best;
  const Vector3 here = path.Ahead(place, 0);
  for (const Obstacle& o : obstacles) {
    // Far away, even a moment from now: skip the walk along the path.
    const float reach = settings.range + settings.halfLength + o.radius + glm::length(o.velocity) * settings.foresight;
    if (FlatDistance(o.position, here) > reach) continue;
    const float touch = settings.halfWidth + o.radius;
    // Where along the path the obstacle comes nearest, of the places that touch it.
    float at = -1, nearest = touch;
    for (float s = 0; s <= settings.range; s += kStep) {
      const Vector3 p = path.Ahead(place, s);
      const float d =
          std::min(FlatDistance(o.position, p), FlatDistance(o.position + o.velocity * settings.foresight, p));
      if (d < nearest) {
        nearest = d;
        at = s;
      } else if (at >= 0) {
        break;  // past it
      }
    }
    // Level with the car's centre or behind it: beside the car, not in its way.
    if (at < settings.halfLength / 2) continue;
    const float distance = std::max(0.0f, at - settings.halfLength - o.radius);
    if (distance < best.distance) {
      best.distance = distance;
      best.yields = o.yields;
      best.moving = glm::length(o.velocity) > 0.2f;
    }
  }
  return best;
}

bool ClearBehind(const Vector3& position, const Vector3& forward, const std::vector<Obstacle>& obstacles, float room,
                 const WatchSettings& settings) {
  Vector3 f{forward.x, 0, forward.z};
  if (glm::length(f) < 1e-6f) return true;
  f = glm::normalize(f);
  const Vector3 right{f.z, 0, -f.x};
  for (const Obstacle& o : obstacles) {
    const Vector3 d{o.position.x - position.x, 0, o.position.z - position.z};
    const float behind = -glm::dot(d, f);
    if (behind > 0 && behind < settings.halfLength + room + o.radius &&
        std::abs(glm::dot(d, right)) < settings.halfWidth + o.radius)
      return false;
  }
  return true;
}

float SpeedToStopBefore(const Blocker& blocker, float gap, float braking) {
  if (!blocker.found()) return std::numeric_limits<float>::infinity();
  const float room = blocker.distance - gap;
  return room <= 0 ? 0.0f : std::sqrt(2 * braking * room);
}

}  // namespace autopilot
