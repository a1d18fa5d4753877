/*
 * Resolves anchors, pivot and size into a rectangle and keeps the Transform's local position in
 * step with the anchored position. Sizes depend on the parent's rectangle, so rect recurses
 * upward, while PlaceIn takes that rectangle from its caller. Corners and hit tests go through the
 * Transform, so they reflect the last written position.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

ENGINE_REFLECT(RectTransform) {
  type.Base<Component>();
  type.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

// Looks at the immediate parent only; a parent object without a RectTransform counts as none.
RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::RectIn(const Rect* parent) const {
  Vector2 size = sizeDelta;
  // Anchors 0 to 1 in a parent 800 wide with a sizeDelta of -20 give 780; equal anchors leave
  // sizeDelta alone.
  if (parent) size += (anchorMax - anchorMin) * parent->size();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  if (const RectTransform* parent = parentRect()) {
    const Rect p = parent->rect();
    return RectIn(&p);
  }
  return RectIn(nullptr);
}

Vector2 RectTransform::anchorRef(const Rect* p) const {
  if (!p) return {0, 0};
  const Vector2 anchorLow = p->min() + anchorMin * p->size();
  const Vector2 anchorHigh = p->min() + anchorMax * p->size();
  // Parent x from -400 to 400, anchors 0 to 0.5 and pivot 0.5 give -200, the middle of the
  // anchored span.
  return anchorLow + (anchorHigh - anchorLow) * pivot;
}

void RectTransform::Place() {
  if (const RectTransform* parent = parentRect()) {
    const Rect p = parent->rect();
    PlaceIn(&p);
  } else {
    PlaceIn(nullptr);
  }
}

Rect RectTransform::PlaceIn(const Rect* parentRect) {
  Transform& t = transform();
  const Vector3 local = t.localPosition();
  const Vector2 ref = anchorRef(parentRect);
  // A Transform moved by code since the last placement (or placed before the first one,
  // when no anchored position was given) becomes the anchored position.
  const bool moved = placed_ ? local != written_ : anchoredPosition == Vector2(0) && (local.x != 0 || local.y != 0);
  // A moved Transform wins over an anchoredPosition changed since the last call. With ref.x =
  // -200, a Transform moved to x = -150 gives an anchored x of 50.
  if (moved) anchoredPosition = Vector2(local) - ref;
  // Remembered so that the next call can tell an outside move from its own write; z passes through
  // unchanged.
  written_ = {ref + anchoredPosition, local.z};
  t.localPosition(written_);
  placed_ = true;
  return RectIn(parentRect);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  const Rect r = rect();
  const Transform& t = transform();
  corners[0] = t.TransformPoint({r.x, r.y, 0});
  corners[1] = t.TransformPoint({r.x, r.y + r.height, 0});
  corners[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
  corners[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) const {
  // Into the element's own plane: the UI lies in z = const planes facing the screen.
  const Vector3 local = transform().InverseTransformPoint({screen.x, screen.y, transform().position().z});
  return rect().Contains(Vector2(local));
}

}  // namespace engine
