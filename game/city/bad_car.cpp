/*
 * Gives the car's body to reflection and makes sure on Awake that one is known, logging an error
 * otherwise.
 */
#include "game/city/bad_car.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

ENGINE_REFLECT(BadCar) {
  type.Base<engine::Behaviour>();
  type.Field("_Rigidbody", &BadCar::_Rigidbody);
}

void BadCar::Awake() {
  // A body already assigned is kept.
  if (!_Rigidbody) _Rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
  if (!_Rigidbody) engine::Log::Error("BadCar on '" + gameObject().name() + "': no Rigidbody to tow it by");
}
