// Runs every traffic car of the level: places each at its path's start, starts each
// after its own delay in real time, and moves the travelling ones once per physics step
// until the traffic is disabled. Cars of one traffic ID stop and start together.
#pragma once
#include <vector>

#include "engine/core/coroutine.h"
#include "game/city/car_in_traffic.h"
#include "game/base/singleton.h"

class TrafficCar : public BasicSingleton<TrafficCar> {
 public:
  std::vector<CarInTraffic> Array_Car_In_Traffic;
  int Count_Car_In_Traffic = 0;  // set from the array at start
  bool IS_LOOP = true;           // the traffic runs while this is true
  engine::WaitForFixedUpdate wait;

  // IS_TRAVEL = value on every record of traffic ID `ID`.
  void ActiveOrDeactiveCarInTrafficByID(int ID, bool value);
  // Freezes all traffic where it stands for the rest of the level.
  void DisableTrafficCar();

 protected:
  void Start() override;

 private:
  engine::Coroutine Travel();
};
