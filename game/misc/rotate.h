// Decorations that turn: Rotate spins about Y at 100 degrees a second of game time;
// AutoRotate turns a full circle about its own Y axis every 3 seconds, forever; RotateUI
// tweens toward given Euler angles, looping as the scene says.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

class Rotate : public engine::Behaviour {
 public:
  static constexpr float kDegreesPerSecond = 100;
  engine::Vector3 angle{0, 0, 0};  // the Euler angles set every frame

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  bool started_ = false;
};

class AutoRotate : public engine::Behaviour {
 public:
  static constexpr float kSecondsPerTurn = 3;

 protected:
  void OnEnable() override;

 private:
  engine::tween::Tween spin_;
};

class RotateUI : public engine::Behaviour {
 public:
  float Time_Rotate = 1;                      // seconds of one cycle
  engine::Vector3 Direction_Rotate{0, 0, 0};  // target Euler angles
  engine::tween::Ease Ease_Rotate = engine::tween::Ease::Linear;
  engine::tween::LoopType LoopType = engine::tween::LoopType::Restart;

 protected:
  // Every enabling starts the rotation again; the one before is stopped first.
  void OnEnable() override;

 private:
  engine::tween::Tween spin_;
};
