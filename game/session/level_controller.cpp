/*
 * Works out a level's star times, from its own thresholds or its time limit, and reads its number
 * from the level object's name.
 */
#include "game/session/level_controller.h"

#include <string>

#include "engine/core/reflection.h"
#include "game/city/level_rules.h"
#include "game/quest/system_quest.h"

ENGINE_REFLECT(LevelController) {
  type.Base<engine::Behaviour>();
  type.Field("List_Zone_In_City", &LevelController::List_Zone_In_City)
      .Field("Point_Start_Of_CAR", &LevelController::Point_Start_Of_CAR)
      .Field("Point_Safe", &LevelController::Point_Safe)
      .Field("Level", &LevelController::Level)
      .Field("Stars_Two", &LevelController::Stars_Two)
      .Field("Stars_Three", &LevelController::Stars_Three)
      .Method("DisableAllZone", &LevelController::DisableAllZone);
}

// Stars_Three alone decides whether the level's own thresholds are used. Without a SystemQuest on
// the same object, the default is worked out from a limit of 0.
StarTimes LevelController::Star_Times() const {
  if (Stars_Three > 0) return {Stars_Two, Stars_Three};
  const SystemQuest* quests = GetComponent<SystemQuest>();
  return DefaultStarTimes(quests ? quests->Const_Time_Finish_Level : 0);
}

// Overwrites Level on each call, so the name wins over a number set in the scene.
int LevelController::GetLevel() {
  Level = level_rules::LevelNumberIn(name());
  if (Level < 0) {
    engine::Log::Error("LevelController: the level object's name '" + name() +
                       "' holds no level number (or one over six digits); using 0");
    Level = 0;
  }
  return Level;
}
