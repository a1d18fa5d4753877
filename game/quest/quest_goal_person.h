// The taxi errands. Pickup: the passenger walks out of the house to the car, then the
// passenger dialog opens with its take button. Drop-off: the dialog opens at once with
// its drop button, which the quest sequencer finds through temp_Ref_QuestGoalServePerson.
#pragma once
#include "game/quest/quest_goal_errand.h"

class QuestGoalGetPerson : public QuestGoalHouseErrand {
 public:
  using QuestGoalHouseErrand::QuestGoalHouseErrand;
  void On_Event_Goal_Completed(const std::string& _str) override;
};

class QuestGoalServePerson : public QuestGoalHouseErrand {
 public:
  using QuestGoalHouseErrand::QuestGoalHouseErrand;
  void On_Event_Goal_Completed(const std::string& _str) override;
};
