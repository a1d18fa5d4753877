/*
 * Marks the race goal as reached while the car is inside the zone with an allowed heading, and
 * answers a completed goal by moving SystemQuest to the next quest.
 */
#include "game/quest/quest_goal_location.h"

#include "game/quest/system_quest.h"
#include "game/session/manager_object_gameplay.h"
#include "game/ui/ui_manager.h"
#include "game/vehicle/input_manager.h"

void QuestGoalLocation::UpdateProgress() {
  // With the loop flag off nothing is tested and is_goal keeps its last value.
  if (!is_LoopProgress) return;
  const engine::Vector3 position = ManagerObjectGameplay::Get_Position_Car();
  const bool heading_ok = arrowDirectionOnLocationStat.Check_Right_Arrow_Direction(
      HeadingOf(ManagerObjectGameplay::Get_Direction_Foward_Car()));
  if (!Location_Zone.Contains(position)) {
    is_goal = false;
    // Leaving re-arms the notice for the next visit.
    IS_NOTIFYED = false;
    return;
  }
  if (heading_ok) {
    is_goal = true;
    return;
  }
  if (IS_NOTIFYED) return;
  if (UIManager* ui = UIManager::INSTANCE.get()) ui->ShowUI_NotifyWrongArrowDirection();
  is_goal = false;
  InputManager::IS_LOOP_INPUT = false;
  IS_NOTIFYED = true;
}

void QuestGoalLocation::On_Event_Goal_Completed(const std::string&) { SystemQuest::INSTANCE()->Next_Quest(); }
