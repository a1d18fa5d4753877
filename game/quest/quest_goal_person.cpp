#include "game/quest/quest_goal_person.h"

#include "engine/core/log.h"
#include "game/city/traffic_person.h"
#include "game/quest/system_quest.h"
#include "game/ui/ui_manager.h"

void QuestGoalGetPerson::On_Event_Goal_Completed(const std::string& _str) {
  TrafficPerson::INSTANCE()->Make_Single_PersonGoUpCarGrab_In_Quest(Position_House, Position_TiepXuc, [_str] {
    if (UIManager* ui = UIManager::INSTANCE.get()) ui->On_Event_Get_Person(_str);
  });
}

void QuestGoalServePerson::On_Event_Goal_Completed(const std::string& _str) {
  if (UIManager* ui = UIManager::INSTANCE.get()) ui->On_Event_Serve_Person(_str);
  SystemQuest::INSTANCE()->temp_Ref_QuestGoalServePerson = this;
}
