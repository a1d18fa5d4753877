// Shows the body of the car the player drives, binds the driving model's four wheels to
// that body's wheels and gives the driving model the car's speed from the catalogue.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_skin.h"

class CarSkinManager : public engine::Behaviour {
 public:
  engine::Ref<CarController2> carController2;
  std::vector<engine::Ref<CarSkin>> List_Car_Skin;

  // The car chosen at start and its speed rating (0 to 100).
  int Car_ID() const { return carId_; }
  float Car_Speed() const { return speed_; }
  // The body shown at start; null when the list has none for the car.
  CarSkin* Shown_Skin() const { return shown_.get(); }

 protected:
  void Start() override;

 private:
  // Entries 0 to 3 of the controller's wheels take the body's front-left, front-right,
  // rear-left and rear-right wheels.
  void BindWheels(CarController2& controller, const CarSkin& skin) const;

  int carId_ = 0;
  float speed_ = 0;
  engine::Ref<CarSkin> shown_;
};
