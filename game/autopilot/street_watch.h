// Reads what moves in the streets from the scene each frame, as the obstacles the drive
// controller keeps clear of: pedestrians, traffic cars (with whether they stand waiting
// for the player's car) and the errands' characters. Speeds come from how far each one
// moved since the last frame.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "game/autopilot/obstacle_watch.h"

namespace engine {
struct ObjectHandle;
class Transform;
}  // namespace engine

namespace autopilot {

class StreetWatch {
 public:
  // `near` is the car's position; things further than `range` metres are left out.
  std::vector<Obstacle> Look(const engine::Vector3& near, float dt, float range = 45);

 private:
  engine::Vector3 VelocityOf(const engine::Transform& t, float dt);

  // Where each one was last frame, by its object's handle (held, so never reused).
  std::map<std::shared_ptr<engine::ObjectHandle>, engine::Vector3> last_, next_;
};

}  // namespace autopilot
