// Drives a StockCarController from the joystick's raw axes every frame. It does not look
// at the input gate.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/vehicle/stock_car_controller.h"

class CarUser : public engine::Behaviour {
 public:
  engine::Ref<StockCarController> cl;

 protected:
  void Update() override;
};
