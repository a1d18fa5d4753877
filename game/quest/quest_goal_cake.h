// The cake errands: the customer walks out of the house to the car, then the cake dialog
// opens with its take (pickup) or deliver (delivery) button.
#pragma once
#include "game/quest/quest_goal_errand.h"

class QuestGoalGetCake : public QuestGoalHouseErrand {
 public:
  using QuestGoalHouseErrand::QuestGoalHouseErrand;
  void On_Event_Goal_Completed(const std::string& _str) override;
};

class QuestGoalServeCake : public QuestGoalHouseErrand {
 public:
  using QuestGoalHouseErrand::QuestGoalHouseErrand;
  void On_Event_Goal_Completed(const std::string& _str) override;
};
