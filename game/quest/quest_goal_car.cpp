/*
 * Finishes the towing errands: each goal publishes its dialog, then acts on the player's
 * CarHelper. Pickup lowers the speed cap and hooks the broken car; delivery hands the hitch the
 * place and direction to leave it.
 */
#include "game/quest/quest_goal_car.h"

#include "engine/core/log.h"
#include "game/session/manager_object_gameplay.h"
#include "game/base/level_events.h"
#include "game/base/scene_events.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_helper.h"

namespace {
// Returns null after logging, so callers have to test the result.
CarHelper* Hitch() {
  CarHelper* hitch = ManagerObjectGameplay::INSTANCE()->Get_Car_Helper();
  if (!hitch) engine::Log::Error("Towing: the player's car has no CarHelper; nothing is hooked or left");
  return hitch;
}
}  // namespace

void QuestGoalGetCar::On_Event_Goal_Completed(const std::string& _str) {
  SceneEvents::Publish(QuestDialog{QuestDialog::Kind::Car, false, _str});
  // The cap drops before the hitch and the broken car are checked, so it is lowered even when
  // nothing gets hooked.
  if (CarController2* driving = ManagerObjectGameplay::INSTANCE()->Get_Car_Controller())
    driving->Take_MaxVelocity_Of_Car(Tow_Speed_Loss);
  CarHelper* hitch = Hitch();
  if (!hitch) return;
  if (!BAD_CAR) {
    engine::Log::Error("QuestGoalGetCar: this quest has no broken car; nothing is hooked");
    return;
  }
  hitch->Lay_Xe_Hu(BAD_CAR->_Rigidbody.get());
}

void QuestGoalServeCar::On_Event_Goal_Completed(const std::string& _str) {
  SceneEvents::Publish(QuestDialog{QuestDialog::Kind::Car, true, _str});
  if (CarHelper* hitch = Hitch()) {
    hitch->Tha_Xe_Hu(Position_Serve_Car, DirectionFoward);
  } else if (CarController2* driving = ManagerObjectGameplay::INSTANCE()->Get_Car_Controller()) {
    // Without a hitch, this undoes the cut made at pickup.
    driving->ResetMaxVelocity();  // the cap comes back even without a hitch
  }
}
