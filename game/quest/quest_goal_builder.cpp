#include "game/quest/quest_goal_builder.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/quest/quest_goal_location.h"
#include "game/quest/zone.h"

std::shared_ptr<IQuestGoal> Build_Quest_Goal(QUESTMODE mode, Zone& zone) {
  switch (mode) {
    case QUESTMODE::NONE:
      return nullptr;
    case QUESTMODE::roadrace:
      return std::make_shared<QuestGoalLocation>(zone.Get_Location_Zone(), zone.GetArrowDirectionOnLocationStat());
    default:
      engine::Log::Error("SystemQuest: no goal for quest mode " + engine::EnumName(mode) + " at zone '" +
                         zone.name() + "'; the quest cannot be completed");
      return nullptr;
  }
}
