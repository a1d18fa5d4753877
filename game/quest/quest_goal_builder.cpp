/*
 * Maps a quest kind to its goal class and feeds the constructor from the zone. The four house
 * errands share one template, while the road race and the two towing kinds pass arguments of their
 * own. Building is free of spawning except for getcar, so building that goal twice would ask the
 * spawner for a second car.
 */
#include "game/quest/quest_goal_builder.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/city/spawner.h"
#include "game/quest/quest_goal_cake.h"
#include "game/quest/quest_goal_car.h"
#include "game/quest/quest_goal_location.h"
#include "game/quest/quest_goal_person.h"
#include "game/quest/zone.h"

namespace {
// Goal can be any class whose constructor takes these four arguments in this order, so another
// house errand needs only its own case below.
template <class Goal> std::shared_ptr<IQuestGoal> AtHouse(Zone& zone) {
  return std::make_shared<Goal>(zone.Get_Location_Zone(), zone.Get_Position_Point_House(), zone.Get_Position_TiepXuc(),
                                zone.GetArrowDirectionOnLocationStat());
}
}  // namespace

std::shared_ptr<IQuestGoal> Build_Quest_Goal(QUESTMODE mode, Zone& zone) {
  switch (mode) {
    // Returns here so that a quest meant to have no goal is not logged as an error below.
    case QUESTMODE::NONE: return nullptr;
    case QUESTMODE::roadrace:
      return std::make_shared<QuestGoalLocation>(zone.Get_Location_Zone(), zone.GetArrowDirectionOnLocationStat());
    case QUESTMODE::getcake: return AtHouse<QuestGoalGetCake>(zone);
    case QUESTMODE::servecake: return AtHouse<QuestGoalServeCake>(zone);
    case QUESTMODE::getperson: return AtHouse<QuestGoalGetPerson>(zone);
    case QUESTMODE::serveperson: return AtHouse<QuestGoalServePerson>(zone);
    case QUESTMODE::getcar: {
      // The broken car stands in the city from the start of the level.
      BadCar* bad =
          Spawner::INSTANCE()->Create_Bad_Car(zone.Get_Position_Point_Bad_Car(), zone.Get_Rotation_Point_Bad_Car());
      // The goal is built even when the spawner gives no car: the driving part can still be
      // completed, and QuestGoalGetCar reports the missing car at that point.
      return std::make_shared<QuestGoalGetCar>(zone.Get_Location_Zone(), bad, zone.GetArrowDirectionOnLocationStat());
    }
    // Spawns nothing: the broken-car point, where getcar creates its car, serves here as the place
    // and direction in which the towed car is left.
    case QUESTMODE::servecar:
      return std::make_shared<QuestGoalServeCar>(zone.Get_Location_Zone(), zone.Get_Position_Point_Bad_Car(),
                                                 zone.Get_DirectionFoward_Of_Point_Bad_Car(),
                                                 zone.GetArrowDirectionOnLocationStat());
  }
  // The listed kinds all return above, so only a value outside the enumeration, such as 8, gets
  // here.
  engine::Log::Error("SystemQuest: no goal for quest mode " + engine::EnumName(mode) + " at zone '" + zone.name() +
                     "'; the quest cannot be completed");
  return nullptr;
}
