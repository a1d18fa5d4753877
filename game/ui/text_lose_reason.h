// A label on an end panel that says why the level was lost, written each time the
// panel is shown.
#pragma once
#include "engine/core/component.h"

class TextLoseReason : public engine::Behaviour {
 protected:
  void OnEnable() override;
};
