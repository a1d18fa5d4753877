// The trigger on a traffic car: while the player's car stands in it, every traffic car
// of its traffic ID stands still.
#pragma once
#include "engine/core/component.h"

class CarTaxiInterable : public engine::Behaviour {
 public:
  int ID = 0;

  // The player's car entered the trigger: the cars of ID stop.
  void DeactiveCarTraffic();
  // The player's car left it: they drive on.
  void ActiveCarTraffic();
};
