// The errand goals (cake, passenger, towing) share one arrival test: the car inside the
// zone's rectangle facing an allowed way; facing a wrong way there, the car is told which
// way to turn, as in the road race.
#pragma once
#include <string>

#include "game/quest/quest_goal_zone.h"

class QuestGoalErrand : public QuestGoalZone {
 public:
  // is_LoopProgress is not consulted: errand goals always test.
  using QuestGoalZone::QuestGoalZone;

  void UpdateProgress() override;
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
