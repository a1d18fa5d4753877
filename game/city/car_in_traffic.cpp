/*
 * Moves one traffic car along its looping path by distance, plus a sideways offset for passing
 * what is in the way. Each update settles the hold, then the side step, then the advance, and
 * places the car last from both results.
 */
#include "game/city/car_in_traffic.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/time.h"

ENGINE_RECORD(CarInTraffic) {
  type.Field("ID", &CarInTraffic::ID)
      .Field("Car_Transform", &CarInTraffic::Car_Transform)
      .Field("speed_Car", &CarInTraffic::speed_Car)
      .Field("distanceTravelled", &CarInTraffic::distanceTravelled)
      .Field("IS_TRAVEL", &CarInTraffic::IS_TRAVEL)
      .Field("Path_Creator", &CarInTraffic::Path_Creator)
      .Field("Time_Delay_Start_Delay", &CarInTraffic::Time_Delay_Start_Delay);
}

void CarInTraffic::Ready_Travel() {
  engine::Transform* car = Car_Transform.get();
  if (!car) return;
  car->position(Path_Creator.PointAt(0));
  car->rotation(Path_Creator.RotationAt(0));
}

void CarInTraffic::Update_Travel(const std::vector<traffic::Footprint>& inTheWay) {
  moving_ = false;
  // Latched, so that once a stop clears IS_TRAVEL the hold time below still counts.
  if (IS_TRAVEL) started_ = true;
  if (!started_) return;
  engine::Transform* car = Car_Transform.get();
  if (!car) return;
  const float dt = engine::Time::deltaTime();
  held_ = IS_TRAVEL ? 0 : held_ + dt;
  if (!IS_TRAVEL && !GoesRound()) return;  // waits a little for the player first
  const traffic::Lane lane{Path_Creator.PointAt(distanceTravelled, engine::PathEnd::Loop),
                           Path_Creator.DirectionAt(distanceTravelled, engine::PathEnd::Loop)};
  const float step = dt * speed_Car;
  // Aside toward the nearest clear line (back onto the path once past), never into a body.
  const float target = traffic::SideStepToPass(lane, side_, inTheWay).value_or(side_);
  // Limits the shift to this step's share: with dt 0.02 and a target 0.5 m away, the car moves
  // 0.03 m.
  const float aside = std::clamp(target - side_, -kSideSpeed * dt, kSideSpeed * dt);
  if (aside != 0 && !traffic::Touches(lane, side_ + aside, inTheWay)) {
    side_ += aside;
    moving_ = true;
  }
  // Tested at the offset just reached; a blocked car can still edge aside until its way is clear.
  if (step > 0 && !traffic::Blocks(lane, side_, step, inTheWay)) {
    distanceTravelled += step;
    moving_ = true;
  }
  // Forward (0, 0, 1) gives right (1, 0, 0), so a positive side_ lies to the right.
  const engine::Vector3 right{lane.forward.z, 0, -lane.forward.x};
  car->position(Path_Creator.PointAt(distanceTravelled, engine::PathEnd::Loop) + right * side_);
  car->rotation(Path_Creator.RotationAt(distanceTravelled, engine::PathEnd::Loop));
}
