// Keeps the booster buttons out of reach while a quest dialog or notice is open: a tap
// meant for the dialog must never spend a booster. The group fades and takes no input.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"

class BoosterGate : public engine::Behaviour {
 public:
  static constexpr float kShutAlpha = 0.25f;

  engine::Ref<engine::CanvasGroup> Group_Boosters;
  std::vector<engine::Ref<engine::GameObject>> List_Dialog;

  bool IS_OPEN() const;

 protected:
  void LateUpdate() override;
};
