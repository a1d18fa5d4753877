/*
 * Both cake goals pass TrafficPerson the house and contact points with a callback that publishes
 * the dialog. The callback copies _str, because it can run after this call has returned and the
 * reference is gone.
 */
#include "game/quest/quest_goal_cake.h"

#include "game/city/traffic_person.h"
#include "game/base/level_events.h"
#include "game/base/scene_events.h"

void QuestGoalGetCake::On_Event_Goal_Completed(const std::string& _str) {
  TrafficPerson::INSTANCE()->Make_Single_PersonServeCake_In_Quest(Position_House, Position_TiepXuc, [_str] {
    SceneEvents::Publish(QuestDialog{QuestDialog::Kind::Cake, false, _str});
  });
}

void QuestGoalServeCake::On_Event_Goal_Completed(const std::string& _str) {
  TrafficPerson::INSTANCE()->Make_Single_PersonGetCake_In_Quest(Position_House, Position_TiepXuc, [_str] {
    SceneEvents::Publish(QuestDialog{QuestDialog::Kind::Cake, true, _str});
  });
}
