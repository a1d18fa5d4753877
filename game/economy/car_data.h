// One car of the catalogue: its ratings, its price, how it is obtained and whether the
// player owns it. Setting the ownership writes it to the store at once.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

class CarData {
 public:
  enum class StatePurchaseCar : int { Free = 0, PurchaseCoin = 1, PurchaseVideo = 2 };

  // Store keys of the catalogue.
  struct Keys {
    static inline const std::string STATE_CAR_KEY = "car_state";  // followed by the car's ID
    static inline const std::string CURRENT_ID_CAR_KEY = "current_id_car";
  };

  static constexpr float MAX_SPEED = 100;
  static constexpr float MAX_HP = 500;

  int id = 0;
  std::string name;
  float speed = 0;
  float hp = 0;
  engine::Ref<engine::GameObject> car_Model;
  int state_Car = -1;  // -1 not owned; any other value owned
  int price = 0;
  StatePurchaseCar statePurchaseCar = StatePurchaseCar::Free;

  int ID() const { return id; }
  const std::string& NAME() const { return name; }
  float SPEED() const { return speed; }
  float HP() const { return hp; }
  int PRICE() const { return price; }
  int STATE_CAR() const { return state_Car; }
  // Stores the state under "car_state" followed by the ID.
  void STATE_CAR(int value);
  // The store key of this car's ownership.
  std::string StateKey() const;
};
