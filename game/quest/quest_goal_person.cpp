/*
 * Pickup gives TrafficPerson a callback with its own copy of the description; drop-off publishes
 * its dialog directly.
 */
#include "game/quest/quest_goal_person.h"

#include "engine/core/log.h"
#include "game/city/traffic_person.h"
#include "game/quest/system_quest.h"
#include "game/base/level_events.h"
#include "game/base/scene_events.h"

void QuestGoalGetPerson::On_Event_Goal_Completed(const std::string& _str) {
  TrafficPerson::INSTANCE()->Make_Single_PersonGoUpCarGrab_In_Quest(Position_House, Position_TiepXuc, [_str] {
    SceneEvents::Publish(QuestDialog{QuestDialog::Kind::Person, false, _str});
  });
}

void QuestGoalServePerson::On_Event_Goal_Completed(const std::string& _str) {
  SceneEvents::Publish(QuestDialog{QuestDialog::Kind::Person, true, _str});
  // Only `this` is handed over, so the goal has to stay alive while SystemQuest uses it.
  SystemQuest::INSTANCE()->temp_Ref_QuestGoalServePerson = this;
}
