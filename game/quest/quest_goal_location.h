// The goal of a road race: drive into the zone's rectangle facing the allowed way. A car
// in it facing a wrong way is told which way to turn while it stands so (wrong_way_hint.h).
#pragma once
#include <string>

#include "game/quest/quest_goal_zone.h"

class QuestGoalLocation : public QuestGoalZone {
 public:
  using QuestGoalZone::QuestGoalZone;

  void On_Event_Goal_Completed(const std::string& _str) override;
  void UpdateProgress() override;
};
