/*
 * Decides arrival from the car's position and heading, which both have to fit the zone.
 */
#include "game/quest/quest_goal_errand.h"

#include "game/session/manager_object_gameplay.h"
#include "game/quest/wrong_way_hint.h"

void QuestGoalErrand::UpdateProgress() {
  const engine::Vector3 position = ManagerObjectGameplay::Get_Position_Car();
  const float heading = HeadingOf(ManagerObjectGameplay::Get_Direction_Foward_Car());
  const bool inside = Location_Zone.Contains(position);
  is_goal = inside && arrowDirectionOnLocationStat.Check_Right_Arrow_Direction(heading);
  // Also called with false, so the hint can end once the car leaves or turns.
  TellWrongWay(IS_NOTIFYED, inside && !is_goal, arrowDirectionOnLocationStat, heading);
}
