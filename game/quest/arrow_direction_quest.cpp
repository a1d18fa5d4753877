#include "game/quest/arrow_direction_quest.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/input/screen.h"
#include "game/session/manager_object_gameplay.h"

ENGINE_REFLECT(ArrowDirectionQuest) {
  type.Base<engine::Behaviour>();
  type.Field("Image_Arrow", &ArrowDirectionQuest::Image_Arrow)
      .Field("Cm_Main", &ArrowDirectionQuest::Cm_Main)
      .Field("distance", &ArrowDirectionQuest::distance)
      .Field("Trans_Current_Zone", &ArrowDirectionQuest::Trans_Current_Zone);
}

void ArrowDirectionQuest::Update_Direction_Arrow() {
  if (!Image_Arrow || !Cm_Main || !Trans_Current_Zone) return;
  Position_Car_Caching = ManagerObjectGameplay::Get_Position_Car();
  Position_Trans_Current_Zone_Caching = Trans_Current_Zone->position();
  const engine::Vector3 car = Cm_Main->WorldToScreenPoint(Position_Car_Caching);
  const engine::Vector3 target = Cm_Main->WorldToScreenPoint(Position_Trans_Current_Zone_Caching);
  const engine::Vector3 d = target - car;
  Image_Arrow->localEulerAngles({0, 0, std::atan2(d.y, d.x) * 57.29578f - 90});
  Image_Arrow->gameObject().SetActive(glm::length(d) > distance);
  Position_Image_Arrow_Caching = {std::clamp(target.x, 0.0f, static_cast<float>(engine::Screen::width())),
                                  std::clamp(target.y, 0.0f, static_cast<float>(engine::Screen::height())), target.z};
  Image_Arrow->position(Position_Image_Arrow_Caching);
}
