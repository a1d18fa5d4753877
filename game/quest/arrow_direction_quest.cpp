/*
 * Each update projects the car, the zone marker and an aim point through the camera, lets
 * PlaceGuideArrow turn them into a pixel position and an angle, and writes both to the arrow's
 * transform. The aim follows RouteGuide while it has a route, but whether the arrow shows depends
 * on the marker alone. Until image, camera and marker are all set, the update does nothing.
 */
#include "game/quest/arrow_direction_quest.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/input/screen.h"
#include "game/quest/guide_arrow_place.h"
#include "game/quest/route_guide.h"
#include "game/session/manager_object_gameplay.h"

ENGINE_REFLECT(ArrowDirectionQuest) {
  type.Base<engine::Behaviour>();
  type.Field("Image_Arrow", &ArrowDirectionQuest::Image_Arrow)
      .Field("Cm_Main", &ArrowDirectionQuest::Cm_Main)
      .Field("distance", &ArrowDirectionQuest::distance)
      .Field("Safe_Top", &ArrowDirectionQuest::Safe_Top)
      .Field("Safe_Mini_Map", &ArrowDirectionQuest::Safe_Mini_Map)
      .Field("Safe_Margin", &ArrowDirectionQuest::Safe_Margin)
      .Field("Trans_Current_Zone", &ArrowDirectionQuest::Trans_Current_Zone);
}

void ArrowDirectionQuest::Update_Direction_Arrow() {
  if (!Image_Arrow || !Cm_Main || !Trans_Current_Zone) return;
  Position_Car_Caching = ManagerObjectGameplay::Get_Position_Car();
  Position_Trans_Current_Zone_Caching = Trans_Current_Zone->position();
  const engine::Vector3 car = Cm_Main->WorldToScreenPoint(Position_Car_Caching);
  const engine::Vector3 target = Cm_Main->WorldToScreenPoint(Position_Trans_Current_Zone_Caching);
  // Along the streets: toward the route's point ahead when there is a route.
  const RouteGuide* route = RouteGuide::INSTANCE();
  engine::Vector3 aimAt = Position_Trans_Current_Zone_Caching;
  // The route's points are flattened to y 0, so the marker's height is added to keep the aim at
  // the same level.
  if (route->hasRoute()) aimAt = route->GuidePoint() + engine::Vector3(0, Position_Trans_Current_Zone_Caching.y, 0);
  const engine::Vector3 aim = Cm_Main->WorldToScreenPoint(aimAt);
  const engine::Vector2 screen{static_cast<float>(engine::Screen::width()),
                               static_cast<float>(engine::Screen::height())};
  const GuideArrowPlace place = PlaceGuideArrow(car, aim, screen, {Safe_Top, Safe_Mini_Map, Safe_Margin});
  Image_Arrow->localEulerAngles({0, 0, place.angle});
  // Pixels and depth are measured together: car (400, 300, 20) and marker (430, 340, 20) are 50
  // apart, which hides the arrow at a distance of 50.
  Image_Arrow->gameObject().SetActive(glm::length(target - car) > distance || target.z < 0);
  // A point behind the camera has a negative depth; the absolute value keeps the image in front.
  Position_Image_Arrow_Caching = {place.position.x, place.position.y, std::abs(aim.z)};
  Image_Arrow->position(Position_Image_Arrow_Caching);
}
