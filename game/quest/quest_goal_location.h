// The goal of a road race: drive into the zone's rectangle facing the allowed way. A car
// in it facing a wrong way is told which way to turn while it stands so (wrong_way_hint.h).
#pragma once
#include "game/quest/arrow_direction_on_location_stat.h"
#include "game/quest/location_zone.h"
#include "game/quest/quest_goal.h"

class QuestGoalLocation : public IQuestGoal {
 public:
  QuestGoalLocation(const LocationZone& Location_Zone, const ArrowDirectionOnLocationStat& arrowDirectionOnLocationStat)
      : arrowDirectionOnLocationStat(arrowDirectionOnLocationStat), Location_Zone(Location_Zone) {}

  bool is_goal = false;
  bool is_LoopProgress = true;
  ArrowDirectionOnLocationStat arrowDirectionOnLocationStat;
  LocationZone Location_Zone;
  bool IS_NOTIFYED = false;  // the wrong-way hint is on screen

  void On_Event_Goal_Completed(const std::string& _str) override;
  bool IS_GOAL() const override { return is_goal; }
  void IS_GOAL(bool value) override { is_goal = value; }
  void UpdateProgress() override;
  bool IS_LOOPPROGRESS() const override { return is_LoopProgress; }
  void IS_LOOPPROGRESS(bool value) override { is_LoopProgress = value; }
  const LocationZone& LOCATION_ZONE() const { return Location_Zone; }
};
