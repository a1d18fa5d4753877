// The showroom's turntable: the car shown drops into place and then spins slowly about
// its own vertical axis; a drag across the drag area spins it by hand (the model's rigid
// body turns freely while the drag lasts) and letting go brings the slow spin back.
// Sits on the screen element that receives the showroom's drag events.
#pragma once
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_events.h"
#include "game/base/singleton.h"

class CarSelectedHelper : public MyBasicSingleton<CarSelectedHelper>,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  engine::Ref<engine::Transform> Transform_Car_Selected;  // the model on the turntable
  engine::Ref<engine::Rigidbody> rig_Car_Selected;        // its rigid body, if any
  bool IS_ROTATE_NATURE = false;                          // the slow spin runs while true
  float speed_Rotate_Nature = 20;                         // degrees per second
  float force_Rotate_By_Handler = 5;                      // torque impulse of one drag step
  float startPosition_X = 0;                              // pointer x at the previous drag step

  // Puts `model` on the turntable: made kinematic, dropped 0.1 m and raised again, then
  // spun. The spin of the car shown before stops first, so one spin runs at a time.
  void SetCarSelected(engine::Transform* model);

  // Whether the slow spin is turning the model now.
  bool Spinning() const { return spinning_ != 0; }

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

 private:
  engine::Coroutine IE_Rotate_Nature_Car_Selected();
  void StartSpin();
  void StopSpin();

  // A selection has made the spin routine (IE_Rotate_Nature_Car_Selected_Ref); the drag
  // is ignored until then.
  bool IE_Rotate_Nature_Car_Selected_Ref = false;
  engine::CoroutineHandle spinning_ = 0;
  engine::tween::Tween drop_;
};
