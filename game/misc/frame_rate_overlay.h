// The frame-rate overlay of every scene: F3, or the settings panel, shows and hides it,
// and the choice is kept in the setting display.show_fps. The app puts one on each
// scene it loads.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/misc/display_fps.h"

class FrameRateOverlay : public engine::Behaviour {
 public:
  static constexpr const char* kSetting = "display.show_fps";

  // Whether the setting asks for the overlay; a bad value counts as no (and is reported
  // when an overlay is set up).
  static bool Shown();
  // Keeps the choice in the settings file and shows or hides the overlay now. A file
  // that cannot be written is reported in the log; the choice holds for this run.
  static void Show(bool on);

 protected:
  void Awake() override;
  void Update() override;  // F3 toggles

 private:
  void Apply();
  engine::Ref<DisplayFPS> overlay_;
};
