// What stands in the car's way along its lane path: pedestrians, traffic and the
// errands' characters, seen as circles on the ground, each perhaps moving. The nearest
// one that the car's body would touch, now or a moment from now, gives the distance the
// car may still travel along its path.
#pragma once
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "game/autopilot/lane_path.h"

namespace autopilot {

struct Obstacle {
  engine::Vector3 position{0, 0, 0};  // the circle's centre (its height is ignored)
  engine::Vector3 velocity{0, 0, 0};  // m/s on the ground
  float radius = 0.5f;
  // It stands still for as long as the car stays near it (traffic that the car's standing
  // in its trigger has paused): waiting for it would wait for ever.
  bool yields = false;
};

struct Blocker {
  // Metres the car's centre may still travel along its path before its body touches the
  // obstacle; infinite when nothing is in the way within the range looked at.
  float distance = std::numeric_limits<float>::infinity();
  bool yields = false;
  bool moving = false;
  bool found() const { return distance != std::numeric_limits<float>::infinity(); }
};

struct WatchSettings {
  float range = 30;         // metres along the path looked at
  float halfWidth = 1.3f;   // half the car's width with a margin
  float halfLength = 2.3f;  // centre to bumper with a margin
  float foresight = 1.2f;   // seconds: moving obstacles are also looked at where they will be
};

// The nearest obstacle in the path ahead of `place` (one level with the car or behind
// it is beside the car, not in its way).
Blocker NearestInPath(const LanePath& path, const LanePath::Place& place, const std::vector<Obstacle>& obstacles,
                      const WatchSettings& settings = {});

// Whether the car can back straight up `room` metres past its rear bumper without
// touching an obstacle.
bool ClearBehind(const engine::Vector3& position, const engine::Vector3& forward,
                 const std::vector<Obstacle>& obstacles, float room, const WatchSettings& settings = {});

// The speed (m/s) from which the car can still stop `gap` metres short of the blocker
// braking at `braking` m/s^2; 0 when it is already that close.
float SpeedToStopBefore(const Blocker& blocker, float gap, float braking);

}  // namespace autopilot
