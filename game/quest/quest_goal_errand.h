// The errand goals (cake, passenger, towing) share one arrival test: the car inside the
// zone's rectangle facing an allowed way; facing a wrong way there, the car is told which
// way to turn, as in the road race.
#pragma once
#include <string>

#include "game/quest/arrow_direction_on_location_stat.h"
#include "game/quest/location_zone.h"
#include "game/quest/quest_goal.h"

class QuestGoalErrand : public IQuestGoal {
 public:
  QuestGoalErrand(const LocationZone& Location_Zone, const ArrowDirectionOnLocationStat& arrowDirectionOnLocationStat)
      : Location_Zone(Location_Zone), arrowDirectionOnLocationStat(arrowDirectionOnLocationStat) {}

  bool is_goal = false;
  bool is_LoopProgress = true;  // not consulted: errand goals always test
  LocationZone Location_Zone;
  ArrowDirectionOnLocationStat arrowDirectionOnLocationStat;
  bool IS_NOTIFYED = false;  // the wrong-way hint is on screen

  bool IS_GOAL() const override { return is_goal; }
  void IS_GOAL(bool value) override { is_goal = value; }
  void UpdateProgress() override;
  bool IS_LOOPPROGRESS() const override { return is_LoopProgress; }
  void IS_LOOPPROGRESS(bool value) override { is_LoopProgress = value; }
  const LocationZone& LOCATION_ZONE() const { return Location_Zone; }
};

// An errand acted out by a character between the zone's house point and its contact
// point beside the car.
class QuestGoalHouseErrand : public QuestGoalErrand {
 public:
  QuestGoalHouseErrand(const LocationZone& Location_Zone, const engine::Vector3& Position_House,
                       const engine::Vector3& Position_TiepXuc,
                       const ArrowDirectionOnLocationStat& arrowDirectionOnLocationStat)
      : QuestGoalErrand(Location_Zone, arrowDirectionOnLocationStat),
        Position_House(Position_House),
        Position_TiepXuc(Position_TiepXuc) {}

  engine::Vector3 Position_House;    // world position of the zone's house point
  engine::Vector3 Position_TiepXuc;  // world position of the zone's contact point
};
