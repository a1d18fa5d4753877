/*
 * Shows either the stick or the pedals and, for the pedals, turns held pads into the virtual
 * stick's value. The choice is read from the settings when DriveControls is enabled and kept in
 * pedals_ until the next enable. Each pad only counts the pointers on it; DriveControls::Update
 * polls the pads, adds up their pushes, ramps the steering part and writes the result to the input
 * layer.
 */
#include "game/ui/drive_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"

ENGINE_REFLECT(DriveControls) {
  type.Base<engine::Behaviour>();
  type.Field("Stick", &DriveControls::Stick)
      .Field("Pedals", &DriveControls::Pedals)
      .Field("Hint_Text", &DriveControls::Hint_Text)
      .Field("Hint", &DriveControls::Hint);
}

ENGINE_REFLECT(DrivePad) {
  type.Base<engine::Behaviour>();
  type.Field("push", &DrivePad::push);
}

namespace {

[[maybe_unused]] const bool controlsDeclared = engine::Settings::Declare(
    DriveControls::kSetting, "stick",
    "On-screen driving controls: stick (under the thumb, lower left) or pedals (steering left, gas and brake right)");

// A steering pad's share rises over this many seconds and is read squared: a tap turns
// the wheels a few degrees, a held pad reaches full lock as the steering keys do.
constexpr float kPadSteerRise = 0.25f;
constexpr float kPadSteerReturn = 0.05f;  // back to straight on release

constexpr const char* kStickHint = "Thumb down here and drag to drive";
constexpr const char* kPedalsHint = "Hold the pedals to drive";

}  // namespace

bool DriveControls::PedalsChosen() {
  const std::string chosen = engine::Settings::GetString(kSetting);
  if (chosen == "pedals") return true;
  if (chosen != "stick") {
    // The setting is read again on every enable and toggle, so the warning is limited to one per
    // run.
    static bool told = false;
    if (!told)
      engine::Log::Warning(engine::Settings::Describe(kSetting) + ": expected stick or pedals, got \"" + chosen +
                           "\"; the stick is used");
    told = true;
  }
  return false;
}

// Only the setting changes here; the controls on screen follow at the next OnEnable. An unknown
// value counts as the stick, so toggling it gives pedals. If saving throws, the error is logged
// and play goes on.
void DriveControls::ToggleChoice() {
  const char* next = PedalsChosen() ? "stick" : "pedals";
  try {
    engine::Settings::Save(kSetting, next);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("settings: ") + e.what());
  }
}

void DriveControls::OnEnable() {
  pedals_ = PedalsChosen();
  if (engine::GameObject* stick = Stick.get()) stick->SetActive(!pedals_);
  if (engine::GameObject* pedals = Pedals.get()) pedals->SetActive(pedals_);
  if (engine::Text* hint = Hint_Text.get()) hint->text = pedals_ ? kPedalsHint : kStickHint;
  ShowHintOnce();
}

void DriveControls::ShowHintOnce() {
  engine::GameObject* hint = Hint.get();
  // Without an open store there is no record of earlier showings, so the hint is left as the scene
  // has it.
  if (!hint || !hint->activeSelf() || !engine::Prefs::IsOpen()) return;
  const std::string key = std::string(kHintShownKey) + (pedals_ ? "pedals" : "stick");
  try {
    if (engine::Prefs::GetInt(key, 0) != 0) {
      hint->SetActive(false);
      return;
    }
    // Marked as shown at once, while the hint stays up for this first time.
    engine::Prefs::SetInt(key, 1);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("drive hint: ") + e.what());  // shown again next time
  }
}

void DriveControls::OnDisable() {
  steer_ = 0;
  // Nothing writes the pads' value after this, so it is zeroed here or the last push would remain.
  // With the stick chosen the value is not this class's to clear.
  if (pedals_) engine::Input::virtualStick({0, 0});
}

void DriveControls::Update() {
  engine::GameObject* pedals = Pedals.get();
  if (!pedals_ || !pedals || !pedals->activeInHierarchy()) return;
  engine::Vector2 sum{0, 0};
  // Opposite steering pads held together cancel out, and two fingers on one pad still push once.
  for (DrivePad* pad : pedals->GetComponentsInChildren<DrivePad>())
    if (pad->held()) sum += pad->push;
  steer_ = RampPadSteer(steer_, std::clamp(sum.x, -1.0f, 1.0f), engine::Time::deltaTime());
  // Multiplying by the absolute value squares the share but keeps its sign: -0.5 gives -0.25. Gas
  // and brake are passed on without a ramp.
  engine::Input::virtualStick({steer_ * std::fabs(steer_), sum.y});
}

// Moves linearly and stops at the target: with dt 0.05 a held pad adds 0.2 a frame and reaches 1
// after five, while a release takes a full 1 back in one.
float DriveControls::RampPadSteer(float share, float target, float dt) {
  // From 0.6 toward -1 with dt 0.05 the result is -0.2, not 0.4. A target of 0 gives a product of
  // 0 and takes the return ramp instead.
  if (target * share < 0) share = 0;  // the other way: from straight at once
  const float step = dt / (target == 0 ? kPadSteerReturn : kPadSteerRise);
  return target > share ? std::min(target, share + step) : std::max(target, share - step);
}

void DrivePad::OnPointerDown(engine::PointerEventData&) {
  ++holders_;
  Show();
}

void DrivePad::OnPointerUp(engine::PointerEventData&) {
  // A finger that was down when OnDisable cleared the count may still lift later; the count must
  // not go below zero.
  if (holders_ > 0) --holders_;
  Show();
}

void DrivePad::OnDisable() {
  holders_ = 0;
  Show();
}

void DrivePad::Show() {
  if (auto* g = GetComponent<engine::Graphic>())
    g->tint(held() ? engine::Color{1, 1, 1, 2.5f} : engine::Color{1, 1, 1, 1});
}
