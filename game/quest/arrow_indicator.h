// The arrow above an enabled zone: bobs a metre down and back, spins about its own
// vertical axis and takes its colour.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

class ArrowIndicator : public engine::Behaviour {
 public:
  engine::Color color;

  void StartAnimation();
};

// The bob (1 m down and back, 0.5 s each way) and the spin (a turn in 3 s), forever.
void StartBobAndSpin(engine::Behaviour& owner);
