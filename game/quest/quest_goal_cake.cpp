/*
 * Hands the customer's walk to TrafficPerson with the dialog as a callback, which looks up
 * UIManager only when it runs.
 */
#include "game/quest/quest_goal_cake.h"

#include "game/city/traffic_person.h"
#include "game/ui/ui_manager.h"

void QuestGoalGetCake::On_Event_Goal_Completed(const std::string& _str) {
  // The text is captured by copy, since the reference may not outlive this call.
  TrafficPerson::INSTANCE()->Make_Single_PersonServeCake_In_Quest(Position_House, Position_TiepXuc, [_str] {
    if (UIManager* ui = UIManager::INSTANCE.get()) ui->On_Event_Get_Cake(_str);
  });
}

void QuestGoalServeCake::On_Event_Goal_Completed(const std::string& _str) {
  // The names cross over: when the player serves, the person gets.
  TrafficPerson::INSTANCE()->Make_Single_PersonGetCake_In_Quest(Position_House, Position_TiepXuc, [_str] {
    if (UIManager* ui = UIManager::INSTANCE.get()) ui->On_Event_Serve_Cake(_str);
  });
}
