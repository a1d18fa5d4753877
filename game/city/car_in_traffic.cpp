/*
 * Places a car's transform on its path, at the path's start or at the distance covered so far.
 * That distance is the state carried from step to step, and it grows only while IS_TRAVEL is set.
 */
#include "game/city/car_in_traffic.h"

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

void CarInTraffic::Update_Travel() {
  if (!IS_TRAVEL) return;
  engine::Transform* car = Car_Transform.get();
  if (!car) return;
  // The sum is not wrapped here; PathEnd::Loop folds it at lookup, so 105 m on a 100 m path gives
  // the point at 5 m.
  distanceTravelled += engine::Time::deltaTime() * speed_Car;
  car->position(Path_Creator.PointAt(distanceTravelled, engine::PathEnd::Loop));
  car->rotation(Path_Creator.RotationAt(distanceTravelled, engine::PathEnd::Loop));
}
