/*
 * Hands the vertical axis to Move twice, as throttle and foot brake, since Move keeps opposite
 * signs of the two.
 */
#include "game/vehicle/car_user.h"

#include "engine/core/reflection.h"
#include "engine/input/input.h"

ENGINE_REFLECT(CarUser) {
  type.Base<engine::Behaviour>();
  type.Field("cl", &CarUser::cl);
}

void CarUser::Update() {
  if (!cl) return;
  const float h = engine::Input::GetAxisRaw("Horizontal");
  const float v = engine::Input::GetAxisRaw("Vertical");
  cl->Move(h, v, v, 0);
}
