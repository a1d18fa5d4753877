// One traffic car: the transform it moves, its closed path, its speed and how far along
// the path it is. Records come from the scene and are run by TrafficCar.
#pragma once
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/path.h"

class CarInTraffic {
 public:
  int ID = 0;  // traffic ID; the triggers of one ID stop every record that carries it
  engine::Ref<engine::Transform> Car_Transform;
  float speed_Car = 0;          // metres per second along the path
  float distanceTravelled = 0;  // metres along the path
  bool IS_TRAVEL = false;
  engine::Path Path_Creator;
  int Time_Delay_Start_Delay = 0;  // seconds, real time, before the car starts

  // Puts the car at the start of its path, facing along it; the distance is kept.
  void Ready_Travel();
  // While travelling: moves on by this step's delta time and places the car there, the
  // distance wrapping around the path's length.
  void Update_Travel();
};
