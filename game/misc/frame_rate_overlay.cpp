/*
 * Shows or hides the frame-rate text according to one saved setting. Show stores the choice, then
 * Apply reads it back through Shown and switches the DisplayFPS component that Awake added, so the
 * setting stays the single source.
 */
#include "game/misc/frame_rate_overlay.h"

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/settings.h"
#include "engine/input/input.h"

namespace {
// The constant exists for its side effect: the setting is declared during static initialisation.
[[maybe_unused]] const bool frameRateOverlayDeclared =
    engine::Settings::Declare(FrameRateOverlay::kSetting, "false",
                              "Show the frame-rate overlay (F3 shows and hides it)", engine::Settings::Type::Bool);
}  // namespace

ENGINE_REFLECT(FrameRateOverlay) { type.Base<engine::Behaviour>(); }

bool FrameRateOverlay::Shown() {
  try {
    return engine::Settings::GetBool(kSetting);
  } catch (const engine::SettingsError&) {
    return false;  // a bad value is refused when the settings load
  }
}

void FrameRateOverlay::Show(bool on) {
  try {
    engine::Settings::Save(kSetting, on ? "true" : "false");
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("frame-rate overlay: ") + e.what());
  }
  // A scene without an overlay has nothing to switch; the next one reads the setting in its Awake.
  if (FrameRateOverlay* overlay = engine::FindObjectOfType<FrameRateOverlay>()) overlay->Apply();
}

void FrameRateOverlay::Awake() {
  // Must precede Apply, which does nothing while overlay_ is empty.
  overlay_ = engine::Ref<DisplayFPS>(&gameObject().AddComponent<DisplayFPS>());
  Apply();
}

void FrameRateOverlay::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::F3)) Show(!Shown());
}

void FrameRateOverlay::Apply() {
  if (overlay_) overlay_->enabled(Shown());
}
