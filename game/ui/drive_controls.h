// The on-screen driving controls the player chose in the settings ("input.controls"): the
// stick (the default; it comes under a thumb landing in the lower left), or steering
// buttons on the left with gas and brake pedals on the right. Shows the chosen set and
// hides the other; with the pedals, the held pads make the on-screen stick's value, so the
// car reads both alike.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/text.h"

class DriveControls : public engine::Behaviour {
 public:
  static constexpr const char* kSetting = "input.controls";
  // The chosen set: true for the pedals. An unknown value is the stick, with a warning.
  static bool PedalsChosen();
  // The other set, kept in the settings file.
  static void ToggleChoice();

  engine::Ref<engine::GameObject> Stick;   // the stick
  engine::Ref<engine::GameObject> Pedals;  // the pads' group
  engine::Ref<engine::Text> Hint_Text;     // the first hint, worded for the set shown
  // The hint's panel: shown in the first level played with each set only (the store
  // remembers it under kHintShownKey + "stick" or "pedals").
  engine::Ref<engine::GameObject> Hint;
  static constexpr const char* kHintShownKey = "hint_drive_shown_";

  // The steering pads' ramped share (-1 to 1) after `dt` seconds toward `target`; the
  // stick's value is its square, signed.
  static float RampPadSteer(float share, float target, float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowHintOnce();
  bool pedals_ = false;
  float steer_ = 0;  // the steering pads' ramped share
};

// One pad of the pedals: while any finger holds it, it pushes the on-screen stick's value
// by `push` (gas up, brake down, the steering buttons sideways).
class DrivePad : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  engine::Vector2 push{0, 0};
  bool held() const { return holders_ > 0; }

  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;

 protected:
  void OnDisable() override;

 private:
  void Show();  // brighter while held
  int holders_ = 0;
};
