/*
 * Registers the axle names and the fields of Wheel with the engine's reflection.
 */
#include "game/vehicle/wheel.h"

#include "engine/core/reflection.h"

ENGINE_ENUM(Axel, {"front", Axel::front}, {"rear", Axel::rear});

ENGINE_RECORD(Wheel) {
  type.Field("Wheel_Model", &Wheel::Wheel_Model)
      .Field("Wheel_Collider", &Wheel::Wheel_Collider)
      .Field("axel", &Wheel::axel);
}
