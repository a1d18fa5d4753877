// A scene arrow with the zone arrow's bob and spin that hides itself `time_Deactive`
// real seconds after each time it is enabled.
#pragma once
#include "engine/core/component.h"

class ArrowAssignCarUser : public engine::Behaviour {
 public:
  float time_Deactive = 0;  // seconds, real time

 protected:
  void OnEnable() override;
};
