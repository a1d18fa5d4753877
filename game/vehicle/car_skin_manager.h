// Shows the body of the car the player drives and takes that car's speed from the
// catalogue. Binding the driving model's wheels and speed comes with the driving model.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/vehicle/car_skin.h"

class CarSkinManager : public engine::Behaviour {
 public:
  std::vector<engine::Ref<CarSkin>> List_Car_Skin;

  // The car chosen at start and its speed rating (0 to 100).
  int Car_ID() const { return carId_; }
  float Car_Speed() const { return speed_; }
  // The body shown at start; null when the list has none for the car.
  CarSkin* Shown_Skin() const { return shown_.get(); }

 protected:
  void Start() override;

 private:
  int carId_ = 0;
  float speed_ = 0;
  engine::Ref<CarSkin> shown_;
};
