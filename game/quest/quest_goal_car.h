// The towing errands: at completion the goal itself hooks the broken car onto the car's
// tow hitch (with the speed cap 2 lower) or leaves it standing at the zone's broken-car
// point, and opens the broken-car dialog.
#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/city/bad_car.h"
#include "game/quest/quest_goal_errand.h"

class QuestGoalGetCar : public QuestGoalErrand {
 public:
  QuestGoalGetCar(const LocationZone& Location_Zone, BadCar* BAD_CAR,
                  const ArrowDirectionOnLocationStat& arrowDirectionOnLocationStat)
      : QuestGoalErrand(Location_Zone, arrowDirectionOnLocationStat), BAD_CAR(BAD_CAR) {}

  static constexpr float Tow_Speed_Loss = 2;  // m/s off the cap while towing

  engine::Ref<BadCar> BAD_CAR;  // created at level set-up; empty when it could not be made

  void On_Event_Goal_Completed(const std::string& _str) override;
};

class QuestGoalServeCar : public QuestGoalErrand {
 public:
  QuestGoalServeCar(const LocationZone& Location_Zone, const engine::Vector3& Position_Serve_Car,
                    const engine::Vector3& DirectionFoward,
                    const ArrowDirectionOnLocationStat& arrowDirectionOnLocationStat)
      : QuestGoalErrand(Location_Zone, arrowDirectionOnLocationStat),
        Position_Serve_Car(Position_Serve_Car),
        DirectionFoward(DirectionFoward) {}

  engine::Vector3 Position_Serve_Car;  // where the broken car is left
  engine::Vector3 DirectionFoward;     // the way it faces there

  void On_Event_Goal_Completed(const std::string& _str) override;
};
