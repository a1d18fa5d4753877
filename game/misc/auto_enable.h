// Keeps its object on: each time the object is enabled it sets itself active.
#pragma once
#include "engine/core/component.h"

class AutoEnable : public engine::Behaviour {
 protected:
  void OnEnable() override;
};
