// Settings for an element and everything under it: alpha multiplied into what is drawn,
// whether its buttons take input, and whether its elements block pointer events (when
// not, the pointer reaches what lies behind them). Nested groups multiply their alphas
// and combine their switches, unless a group ignores its parents.
#pragma once
#include "engine/core/component.h"

namespace engine {

class CanvasGroup final : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

}  // namespace engine
