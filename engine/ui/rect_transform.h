// The rectangle of a user-interface element inside its parent's rectangle: anchors,
// pivot, anchored position and size. Local scale and rotation come from the object's
// Transform, whose world position is in screen pixels (from the bottom-left) under a
// canvas.
//
// The anchored position is the pivot's offset from the anchor reference point (the
// anchors' rectangle in the parent, at the pivot's fraction), in canvas units. Moving the
// object's Transform directly is taken over as a new anchored position at the next
// layout or read, so code may place an element by screen position.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};       // fraction of this rectangle
  Vector2 anchoredPosition{0, 0};  // canvas units
  Vector2 sizeDelta{100, 100};     // canvas units, added to the anchors' span

  // The rectangle in the element's own space, relative to its pivot, in canvas units.
  Rect rect() const;
  // Lower-left, upper-left, upper-right, lower-right, in screen pixels.
  void GetWorldCorners(Vector3 corners[4]) const;
  // Whether a screen point lies inside the rectangle (rotation and scale included).
  bool ContainsScreenPoint(const Vector2& screen) const;
  // The nearest parent's RectTransform, or null.
  RectTransform* parentRect() const;

  // Writes the Transform's local position from the anchored position, first taking over
  // a direct move of the Transform since the last call. The layout calls it parents first.
  void Place();
  // The same for the layout, which hands down the parent's rectangle (null: no parent
  // RectTransform) and gets back this one's, so that no rectangle is worked out twice.
  Rect PlaceIn(const Rect* parentRect);

 private:
  Rect RectIn(const Rect* parentRect) const;
  Vector2 anchorRef(const Rect* parentRect) const;  // the anchor reference point in the parent's space
  Vector3 written_{0, 0, 0};                        // the local position that Place last wrote
  bool placed_ = false;
};

}  // namespace engine
