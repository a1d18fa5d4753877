/*
 * Drives the level's traffic from one coroutine. Start readies every record and schedules its
 * IS_TRAVEL flag, then Travel updates the whole array once per physics step. IS_LOOP ends the
 * traffic as a whole, while IS_TRAVEL is set per record.
 */
#include "game/city/traffic_car.h"

#include "engine/core/reflection.h"
#include "engine/tween/value_tweens.h"

ENGINE_REFLECT(TrafficCar) {
  type.Base<engine::Behaviour>();
  type.Field("Array_Car_In_Traffic", &TrafficCar::Array_Car_In_Traffic)
      .Field("Count_Car_In_Traffic", &TrafficCar::Count_Car_In_Traffic)
      .Field("IS_LOOP", &TrafficCar::IS_LOOP)
      .Method("DisableTrafficCar", &TrafficCar::DisableTrafficCar);
}

void TrafficCar::Start() {
  Count_Car_In_Traffic = static_cast<int>(Array_Car_In_Traffic.size());
  for (std::size_t i = 0; i < Array_Car_In_Traffic.size(); ++i) {
    Array_Car_In_Traffic[i].Ready_Travel();
    // By index: the array stays put once the level runs, and a record read through
    // the array is still there when the call comes.
    engine::tween::DOVirtual::DelayedCall(
        static_cast<float>(Array_Car_In_Traffic[i].Time_Delay_Start_Delay),
        [this, i] {
          if (i < Array_Car_In_Traffic.size()) Array_Car_In_Traffic[i].IS_TRAVEL = true;
        },
        true)
        .SetOwner(*this);
  }
  StartCoroutine(Travel());
}

// The footprints are gathered once per step, so all cars steer by the same picture of the player.
// Once IS_LOOP is false the coroutine ends; setting it true again does not restart it.
engine::Coroutine TrafficCar::Travel() {
  while (IS_LOOP) {
    const std::vector<traffic::Footprint> inTheWay = traffic::PlayerFootprints();
    for (CarInTraffic& car : Array_Car_In_Traffic) car.Update_Travel(inTheWay);
    co_await wait;
  }
}

// Records sharing the ID all change; an unknown ID changes nothing.
void TrafficCar::ActiveOrDeactiveCarInTrafficByID(int ID, bool value) {
  for (CarInTraffic& car : Array_Car_In_Traffic)
    if (car.ID == ID) car.IS_TRAVEL = value;
}

void TrafficCar::DisableTrafficCar() { IS_LOOP = false; }
