/*
 * Holds the quest marker at Size_MiniMap from the car while its zone is farther off, and resets
 * the map camera's rotation in LateUpdate. Init_MiniMap has to record the marker's position before
 * Update_Icon_Quest moves it, because the direction is measured from that record.
 */
#include "game/quest/mini_map.h"

#include <glm/geometric.hpp>

#include "engine/core/reflection.h"
#include "game/session/manager_object_gameplay.h"

ENGINE_REFLECT(MiniMap) {
  type.Base<engine::Behaviour>();
  type.Field("Transform_Icon_Quest_Current", &MiniMap::Transform_Icon_Quest_Current)
      .Field("Size_MiniMap", &MiniMap::Size_MiniMap);
}

void MiniMap::Init_MiniMap(engine::Transform* trans_Icon) {
  Transform_Icon_Quest_Current = engine::Ref<engine::Transform>(trans_Icon);
  if (trans_Icon) orgin_Icon_Quest_Current = trans_Icon->position();
}

void MiniMap::Update_Icon_Quest() {
  if (!Transform_Icon_Quest_Current) return;
  const engine::Vector3 car = ManagerObjectGameplay::Get_Position_Car();
  const engine::Vector3 to_target = orgin_Icon_Quest_Current - car;
  const float distance = glm::length(to_target);
  // With a radius of 0 the first test lets a zero distance through, and the division below would
  // give NaN.
  if (distance < Size_MiniMap || distance == 0) return;
  DIRtemp = to_target / distance;
  Transform_Icon_Quest_Current->position(car + DIRtemp * Size_MiniMap);
}

void MiniMap::LateUpdate() {
  // Looking straight down with +z at the top of the picture.
  transform().rotation(engine::FromEuler({90, 0, 0}));
}
