/*
 * Adds up the distance travelled each frame and places the object from that total.
 */
#include "game/city/path_travel.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

ENGINE_REFLECT(PathTravel) {
  type.Base<engine::Behaviour>();
  type.Field("path_Creator", &PathTravel::path_Creator)
      .Field("speed", &PathTravel::speed)
      .Field("distanceTravelled", &PathTravel::distanceTravelled)
      .Field("offset", &PathTravel::offset)
      .Field("currentTime", &PathTravel::currentTime);
}

namespace {
constexpr float kLift = 5;  // metres above the path
}  // namespace

void PathTravel::Update() {
  const float dt = engine::Time::deltaTime();
  currentTime += dt;
  // At 5 m/s a frame of 0.02 s adds 0.1 m. The position is set from the path afresh each time, so
  // lift and offset do not pile up.
  distanceTravelled += speed * dt;
  transform().position(path_Creator.PointAt(distanceTravelled, engine::PathEnd::Loop) + engine::Vector3(0, kLift, 0) +
                       offset);
}
