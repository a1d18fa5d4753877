// A pressable element: a click (press and release on it) invokes onClick while the
// button is interactable and every canvas group above it lets input through. The
// target graphic is tinted by the state: normal, pressed or disabled.
#pragma once
#include <functional>

#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Button final : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  bool interactable = true;
  Event onClick;
  Ref<Graphic> targetGraphic;  // null: the graphic on the button's own object
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // interactable, and no canvas group above says otherwise
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }

  // A press made by code (the autopilot, a replay), as a tap on the button would make it.
  void Click();
  // Hears every press of every button, a tap (`byPointer`) or Click, before its bindings
  // run; a recorder of runs listens. Empty by default; Runtime::Reset clears it.
  static void OnAnyClick(std::function<void(Button&, bool byPointer)> listener);

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  Graphic* target() const;
  bool pressed_ = false;
};

}  // namespace engine
