// A passenger: walks from the house to the car and waits to be taken in, or, dropped
// off, walks from the car to the house, where the drop-off quest advances.
#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"
#include "engine/tween/tween.h"
#include "game/city/anim_key.h"

class PersonTaxi : public engine::Behaviour {
 public:
  float Time_Move = 0;  // seconds of each walk, whatever its length
  engine::Ref<engine::Animator> animator;
  engine::tween::Sequence sequence_Di_Xe_Grab;
  int Int_Anim_Key_Idle = AnimKey("idle");
  int Int_Anim_Key_Walk = AnimKey("walk");

  // Walks from `from` to `to`, then idles and calls `call_Back`.
  void DiDenXe(const engine::Vector3& from, const engine::Vector3& to, std::function<void()> call_Back);
  // Gets into the car: the walk stops and the passenger goes.
  void LenXe();
  // Walks home to `to`; on arrival the quest sequence advances and the passenger goes.
  void DiVe(const engine::Vector3& to);

 protected:
  void Awake() override;
  void OnDestroy() override { sequence_Di_Xe_Grab.Kill(); }

 private:
  void Trigger(const char* name);
};
