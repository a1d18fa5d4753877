/*
 * Registers the car record for reflection and keeps a car's ownership in step with the store. The
 * setter changes the field and the stored value together, under a key made of the prefix and the
 * ID.
 */
#include "game/economy/car_data.h"

#include "engine/core/prefs.h"
#include "engine/core/reflection.h"

using StatePurchaseCar = CarData::StatePurchaseCar;
ENGINE_ENUM(StatePurchaseCar, {"Free", StatePurchaseCar::Free}, {"PurchaseCoin", StatePurchaseCar::PurchaseCoin},
            {"PurchaseVideo", StatePurchaseCar::PurchaseVideo});

ENGINE_RECORD(CarData) {
  type.Field("id", &CarData::id)
      .Field("name", &CarData::name)
      .Field("speed", &CarData::speed)
      .Field("hp", &CarData::hp)
      .Field("car_Model", &CarData::car_Model)
      .Field("state_Car", &CarData::state_Car)
      .Field("price", &CarData::price)
      .Field("statePurchaseCar", &CarData::statePurchaseCar);
}

// Car 7 gets "car_state7", so changing an ID cuts the car off from its stored ownership.
std::string CarData::StateKey() const { return Keys::STATE_CAR_KEY + std::to_string(id); }

void CarData::STATE_CAR(int value) {
  state_Car = value;
  engine::Prefs::SetInt(StateKey(), value);
}
