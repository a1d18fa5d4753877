// What the zone goals (the road race's and the errands') hold in common: the zone's
// rectangle, its allowed ways, whether the goal is met, and whether the wrong-way hint
// is on screen.
#pragma once
#include "game/quest/arrow_direction_on_location_stat.h"
#include "game/quest/location_zone.h"
#include "game/quest/quest_goal.h"

class QuestGoalZone : public IQuestGoal {
 public:
  QuestGoalZone(const LocationZone& Location_Zone, const ArrowDirectionOnLocationStat& arrowDirectionOnLocationStat)
      : arrowDirectionOnLocationStat(arrowDirectionOnLocationStat), Location_Zone(Location_Zone) {}

  bool is_goal = false;
  bool is_LoopProgress = true;
  ArrowDirectionOnLocationStat arrowDirectionOnLocationStat;
  LocationZone Location_Zone;
  bool IS_NOTIFYED = false;  // the wrong-way hint is on screen

  bool IS_GOAL() const override { return is_goal; }
  void IS_GOAL(bool value) override { is_goal = value; }
  bool IS_LOOPPROGRESS() const override { return is_LoopProgress; }
  void IS_LOOPPROGRESS(bool value) override { is_LoopProgress = value; }
  const LocationZone& LOCATION_ZONE() const { return Location_Zone; }
};
