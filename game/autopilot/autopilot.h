// The autopilot: drives the player's car through the same input axes a player uses (the
// input gate still applies) to the active quest's zone, stops there facing an allowed
// way for the hold, and presses the buttons a player would press. Added to the gameplay
// scene by `errand-city --autoplay`; it plans again whenever the quest moves on or the
// car leaves its path.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/autopilot/button_presser.h"
#include "game/autopilot/drive_controller.h"

class Zone;

class Autopilot : public engine::Behaviour {
 public:
  // The buttons it presses when they are shown: the mission panel's start and the
  // wrong-direction notice's OK.
  std::vector<std::string> Buttons_To_Press{"Button_Start_Mission", "Button_Ok_In_Panel_Notify_Wrong_Arrow_Direction"};

  const autopilot::DriveController& drive() const { return drive_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  // The zone of the current quest, or null when the level has none left.
  Zone* CurrentZone() const;
  bool Plan(Zone& zone);
  void Steer(float steer, float throttle);
  void ReportOnce(const std::string& problem);

  autopilot::DriveController drive_;
  autopilot::ButtonPresser presser_;
  engine::Ref<Zone> plannedZone_;
  float sincePlan_ = 0;
  std::string lastProblem_;
};
