#include "game/ui/drive_controls.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/settings.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"

ENGINE_REFLECT(DriveControls) {
  type.Base<engine::Behaviour>();
  type.Field("Stick", &DriveControls::Stick)
      .Field("Pedals", &DriveControls::Pedals)
      .Field("Hint_Text", &DriveControls::Hint_Text);
}

ENGINE_REFLECT(DrivePad) {
  type.Base<engine::Behaviour>();
  type.Field("push", &DrivePad::push);
}

namespace {

[[maybe_unused]] const bool controlsDeclared = engine::Settings::Declare(
    DriveControls::kSetting, "stick",
    "On-screen driving controls: stick (under the thumb, lower left) or pedals (steering left, gas and brake right)");

constexpr const char* kStickHint = "Thumb down here and drag to drive";
constexpr const char* kPedalsHint = "Hold the pedals to drive";

}  // namespace

bool DriveControls::PedalsChosen() {
  const std::string chosen = engine::Settings::GetString(kSetting);
  if (chosen == "pedals") return true;
  if (chosen != "stick") {
    static bool told = false;
    if (!told)
      engine::Log::Warning(engine::Settings::Describe(kSetting) + ": expected stick or pedals, got \"" + chosen +
                           "\"; the stick is used");
    told = true;
  }
  return false;
}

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
}

void DriveControls::OnDisable() {
  if (pedals_) engine::Input::virtualStick({0, 0});
}

void DriveControls::Update() {
  engine::GameObject* pedals = Pedals.get();
  if (!pedals_ || !pedals || !pedals->activeInHierarchy()) return;
  engine::Vector2 sum{0, 0};
  for (DrivePad* pad : pedals->GetComponentsInChildren<DrivePad>())
    if (pad->held()) sum += pad->push;
  engine::Input::virtualStick(sum);
}

void DrivePad::OnPointerDown(engine::PointerEventData&) {
  ++holders_;
  Show();
}

void DrivePad::OnPointerUp(engine::PointerEventData&) {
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
