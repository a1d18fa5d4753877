// Marks a broken car of a towing errand; the tow hitch pulls it by its body.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

class BadCar : public engine::Behaviour {
 public:
  engine::Ref<engine::Rigidbody> _Rigidbody;

 protected:
  // A template that names no body uses the one on its own object.
  void Awake() override;
};
