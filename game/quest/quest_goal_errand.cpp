/*
 * Tests whether the car has arrived: is_goal turns true inside the zone with an allowed heading
 * and false outside it, and the first wrong heading inside shows the notice and clears
 * InputManager::IS_LOOP_INPUT.
 */
#include "game/quest/quest_goal_errand.h"

#include "game/session/manager_object_gameplay.h"
#include "game/ui/ui_manager.h"
#include "game/vehicle/input_manager.h"

void QuestGoalErrand::UpdateProgress() {
  const engine::Vector3 position = ManagerObjectGameplay::Get_Position_Car();
  const bool heading_ok = arrowDirectionOnLocationStat.Check_Right_Arrow_Direction(
      HeadingOf(ManagerObjectGameplay::Get_Direction_Foward_Car()));
  if (!Location_Zone.Contains(position)) {
    is_goal = false;
    return;
  }
  if (heading_ok) {
    is_goal = true;
    return;
  }
  // Once the notice has been shown, is_goal keeps its value here.
  if (IS_NOTIFYED) return;
  BeforeNotice();
  if (UIManager* ui = UIManager::INSTANCE.get()) ui->ShowUI_NotifyWrongArrowDirection();
  is_goal = false;
  InputManager::IS_LOOP_INPUT = false;
  IS_NOTIFYED = true;
}
