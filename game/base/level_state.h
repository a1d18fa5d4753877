// What the level being played tells the folders below the session: whether it runs in
// designer mode, whether it is over (a loss, a win or the clock, until a revive), and
// where a car revived off the streets goes. One a gameplay scene, on the gameplay
// controller's object, made when the level starts; the controller alone writes it.
#pragma once
#include "engine/core/active_registry.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

class LevelState : public engine::Behaviour {
 public:
  bool designerMode = false;
  bool over = false;
  engine::Vector3 safePosition{0, 0, 0};
  engine::Quaternion safeRotation{1, 0, 0, 0};

  // The scene's; null outside a level (a car on its own, say).
  static LevelState* Current() { return engine::FindObjectOfType<LevelState>(); }
};
