// The pause panel and the booster gate.
#include "engine/ui/canvas_group.h"
#include "game/ui/booster_gate.h"
#include "game/ui/panel_pause.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"

namespace city_build::hud {

// Run after BuildPlayLayer, which makes hud.pauseButton; it is dereferenced here unchecked.
void BuildPausePanel(HudParts& hud) {
  engine::GameObject& root = *hud.canvas;
  const ModalParts modal = Modal(root, "Panel_Pause", {760, 640}, "PAUSED", colour::kBlue);
  // Sits on the canvas, not on the panel it controls, so hiding the panel does not switch the
  // component off.
  auto& pause = root.AddComponent<PanelPause>();
  pause.Panel_Pause = engine::Ref<engine::GameObject>(&modal.panel);
  pause.Button_Pause = engine::Ref<engine::GameObject>(&hud.pauseButton->gameObject());
  const struct {
    const char* name;
    const char* caption;
    engine::Color colour;
    float y;
  } buttons[] = {{"Button_Resume", "RESUME", colour::kGreen, 110},
                 {"Button_Restart", "RESTART", colour::kOrange, -30},
                 {"Button_Home", "HOME", colour::kSlate, -170}};
  // Each name serves twice, as the button's object name and as the PanelPause method it calls, so
  // renaming one means renaming both.
  for (const auto& b : buttons) {
    engine::Button& button =
        CaptionedButton(modal.card, b.name, Centre({0, b.y}, {480, 110}), b.caption, b.colour, kTitleText);
    Call(button.onClick, root, "PanelPause", b.name);
  }
  // Here the two names differ: Button_Pause is already PanelPause's field for the button.
  Call(hud.pauseButton->onClick, root, "PanelPause", "Button_Pause_Game");
}

// Run after BuildBoosters, which sets hud.boosters and gives it the CanvasGroup, and after the
// quest dialogs are built, as their references are read from the UIManager now.
void BuildBoosterGate(HudParts& hud) {
  auto& gate = hud.canvas->AddComponent<BoosterGate>();
  gate.Group_Boosters = engine::Ref<engine::CanvasGroup>(hud.boosters->GetComponent<engine::CanvasGroup>());
  const UIManager& ui = *hud.ui;
  for (const engine::Ref<engine::GameObject>* dialog :
       {&ui.Panel_Dialog_Quest_Cake, &ui.Panel_Dialog_Quest_Person, &ui.Panel_Dialog_Quest_Car})
    gate.List_Dialog.push_back(*dialog);
}

}  // namespace city_build::hud
