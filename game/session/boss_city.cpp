/*
 * Registers for reflection the zone list, start point, safe point and DisableAllZone that BossCity
 * inherits through LevelLayout.
 */
#include "game/session/boss_city.h"

#include "engine/core/reflection.h"

ENGINE_REFLECT(BossCity) {
  type.Base<engine::Behaviour>();
  type.Field("List_Zone_In_City", &BossCity::List_Zone_In_City)
      .Field("Point_Start_Of_CAR", &BossCity::Point_Start_Of_CAR)
      .Field("Point_Safe", &BossCity::Point_Safe)
      .Method("DisableAllZone", &BossCity::DisableAllZone);
}
