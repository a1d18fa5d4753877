// The arrow above an enabled zone: bobs a metre down and back, spins about its own
// vertical axis and takes its colour. It shrinks as the car comes under it, so that the
// car waiting in the zone stays in sight.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

class ArrowIndicator : public engine::Behaviour {
 public:
  engine::Color color;

  void StartAnimation();

  // The arrow's size for a car this far from it over the ground (metres): full size
  // from 18 m out, a tenth of it within 8 m (where it could stand between the camera
  // and the car).
  static float SizeFor(float distance);

 protected:
  void Update() override;
};

// On the green zone effect: while the car is within kNear of it, the rising particles stop
// (they would come up through the car's body standing over them) and its arrow shrinks as
// the zone arrow does.
class ZoneEffectNearCar : public engine::Behaviour {
 public:
  static constexpr float kNear = 12;  // far enough that the last particles have faded when it stops

 protected:
  void Update() override;
};

// The bob (1 m down and back, 0.5 s each way) and the spin (a turn in 3 s), forever.
void StartBobAndSpin(engine::Behaviour& owner);
