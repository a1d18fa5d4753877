// A barrier arm that swings open and shut for the whole level: open to Offset_Rotate,
// hold Time_Delay, close, and open again at once (the swing plays back and forth).
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

class Barrie : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> Pivot_Rotate_Barrie;
  engine::Vector3 Offset_Rotate{0, 0, 0};  // local Euler angles of the open arm, degrees
  float Time_Rotate_Barrie = 0;            // seconds of each swing
  float Time_Delay = 2;                    // seconds the arm stays open
  engine::tween::Sequence sequece_Rotate_Barrie;

 protected:
  void Start() override;
  void OnDestroy() override { sequece_Rotate_Barrie.Kill(); }
};
