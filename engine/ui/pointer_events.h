// Pointer events, delivered to the top-most element under the pointer. The mouse is one
// pointer and each finger is its own: a finger holding the stick and another pressing a
// button are two presses at once, each with its own events. A behaviour receives them by deriving from the
// handler interfaces it wants, next to Behaviour:
//
//   class DragArea : public engine::Behaviour, public engine::IDragHandler {
//     void OnDrag(engine::PointerEventData& e) override { ... e.position ... }
//   };
//
// The event goes to the first object, from the element hit upward through its parents,
// that carries an active and enabled handler of that kind; every such handler on that
// object is called.
#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

struct PointerEventData {
  static constexpr int kMouse = -1;  // pointerId of the mouse; fingers have their own ids
  int pointerId = kMouse;
  Vector2 position{0, 0};       // pixels from the bottom-left, now
  Vector2 delta{0, 0};          // pixels moved since the previous event
  Vector2 pressPosition{0, 0};  // where the pointer went down
  int button = 0;
  bool dragging = false;
  Ref<GameObject> pointerEnter;  // the object hit under the pointer now
  Ref<GameObject> pointerPress;  // the object that received the press
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
// Press and release on the same object.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// A press that moved past the drag threshold.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
  // False to receive drags from the first movement, without the drag threshold.
  virtual bool useDragThreshold() const { return true; }
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
