// Base of the visible elements (images, texts, the joystick): a colour, whether the
// element takes pointer events, and how it adds itself to the frame's draw list.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/draw_list.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color;                // multiplied into what is drawn
  bool raycastTarget = true;  // takes pointer events and blocks what lies behind it

  // The element's RectTransform, added when missing.
  RectTransform& rectTransform();
  // Adds the element's commands; `alpha` is the product of its canvas groups' alphas.
  virtual void Build(DrawList& out, float alpha);
  // Whether a screen point hits the element.
  virtual bool HitTest(const Vector2& screen);

  // A colour multiplied over `color` (a button's normal, pressed or disabled tint).
  const Color& tint() const { return tint_; }
  void tint(const Color& c) { tint_ = c; }
  // color × tint × alpha
  Color drawColor(float alpha) const;

 private:
  Color tint_;
};

}  // namespace engine
