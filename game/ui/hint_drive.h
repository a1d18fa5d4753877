// The "Drag to drive" hint under the stick: the first touch takes it away (the scene's
// start event), and so does the first key or stick push, for a player who drives with
// the keys and never touches the screen.
#pragma once
#include "engine/core/component.h"

class HintDrive : public engine::Behaviour {
 protected:
  void Update() override;
};
