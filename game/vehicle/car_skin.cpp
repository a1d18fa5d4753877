/*
 * Registers the skin's ID, wheel colliders and wheel models with the engine's reflection; the
 * class adds no behaviour, and CarSkinManager reads these fields to choose and bind a body.
 */
#include "game/vehicle/car_skin.h"

#include "engine/core/reflection.h"

ENGINE_REFLECT(CarSkin) {
  type.Base<engine::Behaviour>();
  type.Field("ID", &CarSkin::ID)
      .Field("F_L_Collider", &CarSkin::F_L_Collider)
      .Field("F_R_Collider", &CarSkin::F_R_Collider)
      .Field("R_L_Collider", &CarSkin::R_L_Collider)
      .Field("R_R_Collider", &CarSkin::R_R_Collider)
      .Field("F_L_Model", &CarSkin::F_L_Model)
      .Field("F_R_Model", &CarSkin::F_R_Model)
      .Field("R_L_Model", &CarSkin::R_L_Model)
      .Field("R_R_Model", &CarSkin::R_R_Model);
}
