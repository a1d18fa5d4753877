/*
 * Applies the same position and heading test as the errands, but only while is_LoopProgress is
 * set, and completion goes straight to the next quest.
 */
#include "game/quest/quest_goal_location.h"

#include "game/quest/system_quest.h"
#include "game/session/manager_object_gameplay.h"
#include "game/quest/wrong_way_hint.h"

void QuestGoalLocation::UpdateProgress() {
  // With the flag off, is_goal keeps its last value.
  if (!is_LoopProgress) return;
  const engine::Vector3 position = ManagerObjectGameplay::Get_Position_Car();
  const float heading = HeadingOf(ManagerObjectGameplay::Get_Direction_Foward_Car());
  const bool inside = Location_Zone.Contains(position);
  is_goal = inside && arrowDirectionOnLocationStat.Check_Right_Arrow_Direction(heading);
  TellWrongWay(IS_NOTIFYED, inside && !is_goal, arrowDirectionOnLocationStat, heading);
}

void QuestGoalLocation::On_Event_Goal_Completed(const std::string&) { SystemQuest::INSTANCE()->Next_Quest(); }
