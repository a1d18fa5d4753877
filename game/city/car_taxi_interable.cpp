/*
 * Turns both trigger events into one call on the shared TrafficCar, which finds the cars by ID;
 * false stops them and true lets them go.
 */
#include "game/city/car_taxi_interable.h"

#include "engine/core/reflection.h"
#include "game/city/traffic_car.h"

ENGINE_REFLECT(CarTaxiInterable) {
  type.Base<engine::Behaviour>();
  type.Field("ID", &CarTaxiInterable::ID)
      .Method("DeactiveCarTraffic", &CarTaxiInterable::DeactiveCarTraffic)
      .Method("ActiveCarTraffic", &CarTaxiInterable::ActiveCarTraffic);
}

void CarTaxiInterable::DeactiveCarTraffic() { TrafficCar::INSTANCE()->ActiveOrDeactiveCarInTrafficByID(ID, false); }

void CarTaxiInterable::ActiveCarTraffic() { TrafficCar::INSTANCE()->ActiveOrDeactiveCarInTrafficByID(ID, true); }
