// The on-screen stick: a round base and a handle, dragged by touch or mouse. Its value
// feeds the axes "Horizontal" and "Vertical" of Input while it is held, and returns to
// zero on release. It follows the one pointer that pressed it: other fingers are free for
// the buttons, and one that lands on the stick meanwhile is not taken.
//
// With a touch zone, the stick also takes a press anywhere in that rectangle and moves
// its base under the finger, so that a thumb need not find the circle; it goes back to
// its own rectangle on release.
#pragma once
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class RectTransform;

class VirtualJoystick final : public Graphic,
                              public IPointerDownHandler,
                              public IPointerUpHandler,
                              public IDragHandler {
 public:
  // How far the handle travels, as a fraction of the base's radius (half the smaller
  // side of the rectangle); a drag that far reads 1.
  float handleRange = 1;
  float deadZone = 0;  // values shorter than this read 0
  // The share of the cube in the horizontal value, 0 to 1: 0 reads the deflection as it
  // is; more makes a small sideways deflection (a thumb held up at full throttle and
  // leaning a little) read finer, while a full one still reads 1.
  float horizontalCurve = 0;
  float handleSize = 0.4f;  // handle radius as a fraction of the base's radius
  Color handleColor{1, 1, 1, 0.8f};
  Ref<RectTransform> touchZone;  // where a press brings the stick under the finger; none: only the circle

  Vector2 value() const { return value_; }
  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  bool useDragThreshold() const override { return false; }  // follow the finger at once

  void Build(DrawList& out, float alpha) override;
  bool HitTest(const Vector2& screen) override;

 protected:
  void OnDisable() override;

 private:
  void Center(Vector2& center, float& radius);
  void MoveTo(const Vector2& screen);
  void Set(const Vector2& v);
  Vector2 value_{0, 0};
  // Of the base from its rectangle's centre while held in the zone, in base radii: the
  // screen's pixel size may change under a held thumb.
  Vector2 offset_{0, 0};
  int holder_ = kNoHolder;  // the pointer that holds the stick
  static constexpr int kNoHolder = -1000;
};

}  // namespace engine
