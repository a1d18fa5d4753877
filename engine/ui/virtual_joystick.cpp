/*
 * Turns one pointer's position into a stick value inside the unit circle and mirrors it into
 * Input. Press, drag and release all end in Set, so value_ and Input's virtual stick change
 * together. Center gives hit-testing, reading and drawing the same circle, moved by offset_ while
 * a press in the touch zone holds the stick.
 */
#include "engine/ui/virtual_joystick.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REFLECT(VirtualJoystick) {
  type.Base<Graphic>();
  type.Field("handleRange", &VirtualJoystick::handleRange)
      .Field("deadZone", &VirtualJoystick::deadZone)
      .Field("horizontalCurve", &VirtualJoystick::horizontalCurve)
      .Field("handleSize", &VirtualJoystick::handleSize)
      .Field("handleColor", &VirtualJoystick::handleColor)
      .Field("touchZone", &VirtualJoystick::touchZone);
}

// Works from the placed corners on each call, so a layout change needs no update here. A 200 by
// 120 rectangle gives radius 60, and an offset_ of (1.5, 0) then moves the centre 90 pixels.
void VirtualJoystick::Center(Vector2& center, float& radius) {
  Vector3 c[4];
  rectTransform().GetWorldCorners(c);
  radius = std::min(glm::length(Vector2(c[1] - c[0])), glm::length(Vector2(c[3] - c[0]))) / 2.0f;
  center = Vector2(c[0] + c[2]) / 2.0f + offset_ * radius;
}

namespace {

// Edges count as inside. The min and max keep the test right for a rectangle whose corners come in
// flipped order.
bool InZone(const RectTransform* zone, const Vector2& screen) {
  if (!zone || !zone->gameObject().activeInHierarchy()) return false;
  Vector3 c[4];
  zone->GetWorldCorners(c);
  const Vector2 lo = glm::min(Vector2(c[0]), Vector2(c[2])), hi = glm::max(Vector2(c[0]), Vector2(c[2]));
  return screen.x >= lo.x && screen.x <= hi.x && screen.y >= lo.y && screen.y <= hi.y;
}

}  // namespace

void VirtualJoystick::Set(const Vector2& v) {
  value_ = v;
  Input::virtualStick(v);
}

void VirtualJoystick::MoveTo(const Vector2& screen) {
  Vector2 center;
  float radius;
  Center(center, radius);
  const float reach = radius * handleRange;
  // A rectangle without size or a zero handleRange would divide by zero below.
  if (reach <= 0) return Set({0, 0});
  Vector2 v = (screen - center) / reach;
  const float length = glm::length(v);
  if (length > 1) v /= length;
  // Uses the length from before the clamp. The value is not rescaled, so it jumps from 0 straight
  // to deadZone at the edge.
  if (length < deadZone) return Set(Vector2(0));
  const float curve = std::clamp(horizontalCurve, 0.0f, 1.0f);
  // With curve 0.5, an x of 0.5 reads 0.25 + 0.0625 = 0.3125, while 1 stays 1.
  v.x = (1 - curve) * v.x + curve * v.x * v.x * v.x;
  Set(v);
}

void VirtualJoystick::OnPointerDown(PointerEventData& e) {
  if (holder_ != kNoHolder) return;
  // Taken before the value is read; OnDrag and OnPointerUp ignore other pointers until it is
  // cleared.
  holder_ = e.pointerId;
  Vector2 center;
  float radius;
  Center(center, radius);
  // Outside the circle, in the zone: the base comes under the finger, which then reads 0.
  if (glm::length(e.position - center) > radius && InZone(touchZone.get(), e.position) && radius > 0)
    offset_ += (e.position - center) / radius;
  // MoveTo asks Center again, so offset_ must already be set.
  MoveTo(e.position);
}
void VirtualJoystick::OnDrag(PointerEventData& e) {
  if (e.pointerId == holder_) MoveTo(e.position);
}
void VirtualJoystick::OnPointerUp(PointerEventData& e) {
  if (e.pointerId != holder_) return;
  holder_ = kNoHolder;
  offset_ = {0, 0};
  Set({0, 0});
}
void VirtualJoystick::OnDisable() {
  holder_ = kNoHolder;
  offset_ = {0, 0};
  // An idle stick leaves Input's virtual stick untouched.
  if (value_ != Vector2(0)) Set({0, 0});
}

bool VirtualJoystick::HitTest(const Vector2& screen) {
  Vector2 center;
  float radius;
  Center(center, radius);
  return glm::length(screen - center) <= radius || InZone(touchZone.get(), screen);
}

void VirtualJoystick::Build(DrawList& out, float alpha) {
  Vector2 center;
  float radius;
  Center(center, radius);
  DrawCommand base;
  base.kind = DrawCommand::Kind::Circle;
  base.color = drawColor(alpha);
  base.center = center;
  base.radius = radius;
  out.push_back(base);
  DrawCommand handle = base;
  handle.color = {handleColor.r, handleColor.g, handleColor.b, handleColor.a * alpha};
  // Follows value_, after dead zone and curve, so the handle can lag behind the finger.
  handle.center = center + value_ * radius * handleRange;
  handle.radius = radius * handleSize;
  out.push_back(std::move(handle));
}

}  // namespace engine
