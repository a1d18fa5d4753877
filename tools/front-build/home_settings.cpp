// The settings panel of the home screen: music and effects volume, sound on or off, the
// frame-rate overlay, the ghost car and the driving controls, each applied at once and
// kept in the settings file.
#include <string>

#include "game/misc/settings_panel.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

namespace {
constexpr float kLabelX = -230, kMinusX = 60, kValueX = 190, kPlusX = 320;

engine::Text& Row(engine::GameObject& card, const std::string& name, float y, const std::string& title) {
  Label(card, name + " Title", Centre({kLabelX, y}, {320, 70}), title, kBodyText, colour::kText,
        engine::TextAnchor::MiddleLeft);
  engine::Text& value = Label(card, name + " Value", Centre({kValueX, y}, {150, 70}), "", kBodyText, colour::kGold);
  value.raycastTarget = false;  // over the switch's button
  return value;
}

// A "-" and a "+" button around a row's value.
void Steps(engine::GameObject& card, engine::GameObject& panel, float y, const std::string& down,
           const std::string& up) {
  engine::Button& minus = CaptionedButton(card, "Button_" + down, Centre({kMinusX, y}, {90, 80}), "-", colour::kSlate);
  engine::Button& plus = CaptionedButton(card, "Button_" + up, Centre({kPlusX, y}, {90, 80}), "+", colour::kSlate);
  Call(minus.onClick, panel, "SettingsPanel", down);
  Call(plus.onClick, panel, "SettingsPanel", up);
}

// The whole row is the switch's button; the value shows ON or OFF.
void Switch(engine::GameObject& card, engine::GameObject& panel, float y, const std::string& method) {
  engine::Button& button =
      CaptionedButton(card, "Button_" + method, Centre({kValueX, y}, {250, 80}), "", colour::kSlate);
  Call(button.onClick, panel, "SettingsPanel", method);
}
}  // namespace

engine::GameObject& BuildSettingsPanel(engine::GameObject& canvas) {
  const ModalParts modal = Modal(canvas, "Panel_Settings", {900, 860}, "SETTINGS", colour::kGold);
  engine::GameObject& card = modal.card;
  auto& settings = modal.panel.AddComponent<SettingsPanel>();
  Steps(card, modal.panel, 250, "Music_Volume_Down", "Music_Volume_Up");
  settings.Text_Music_Volume = engine::Ref<engine::Text>(&Row(card, "Music", 250, "MUSIC"));
  Steps(card, modal.panel, 150, "Effects_Volume_Down", "Effects_Volume_Up");
  settings.Text_Effects_Volume = engine::Ref<engine::Text>(&Row(card, "Effects", 150, "EFFECTS"));
  Switch(card, modal.panel, 50, "Toggle_Sound");
  settings.Text_Sound = engine::Ref<engine::Text>(&Row(card, "Sound", 50, "SOUND"));
  Switch(card, modal.panel, -50, "Toggle_Fps");
  settings.Text_Fps = engine::Ref<engine::Text>(&Row(card, "Fps", -50, "FRAME RATE"));
  Switch(card, modal.panel, -150, "Toggle_Ghost");
  settings.Text_Ghost = engine::Ref<engine::Text>(&Row(card, "Ghost", -150, "GHOST CAR"));
  Switch(card, modal.panel, -250, "Toggle_Controls");
  settings.Text_Controls = engine::Ref<engine::Text>(&Row(card, "Controls", -250, "CONTROLS"));
  engine::Button& close = CaptionedButton(card, "Button_Close", Centre({0, -365}, {300, 90}), "CLOSE", colour::kSlate);
  SetActive(close.onClick, modal.panel, false);
  return modal.panel;
}

}  // namespace front_build
