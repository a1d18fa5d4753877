// The level-select panel of the home screen: a button per level of the description, of
// which LevelSelectList shows those reached so far; a press plays that level through the
// home screen without changing the stored progress.
#include <string>

#include "game/ui/button_selec_level.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

namespace {
constexpr int kColumns = 8;
constexpr engine::Vector2 kCell{130, 100};
constexpr engine::Vector2 kPitch{155, 120};
}  // namespace

engine::GameObject& BuildLevelSelectPanel(engine::GameObject& canvas, const city_build::Description& d) {
  const ModalParts modal = Modal(canvas, "Panel_Select_Level", {1400, 900}, "LEVELS", colour::kGold);
  auto& list = Element(modal.card, "Levels", Stretch()).AddComponent<LevelSelectList>();
  const int count = static_cast<int>(d.levels.size());
  for (int i = 0; i < count; ++i) {
    const int row = i / kColumns, column = i % kColumns;
    const engine::Vector2 at{(column - (kColumns - 1) / 2.0f) * kPitch.x, 250 - row * kPitch.y};
    engine::Button& button = CaptionedButton(list.gameObject(), "Button_Level_" + std::to_string(i + 1),
                                             Centre(at, kCell), std::to_string(i + 1), colour::kBlue);
    auto& select = button.gameObject().AddComponent<ButtonSelecLevel>();
    select.m_index_Level = i;
    select.Text_Title_Index_Level = engine::Ref<engine::Text>(
        button.gameObject().transform().Find("Caption")->gameObject().GetComponent<engine::Text>());
    Call(button.onClick, button.gameObject(), "ButtonSelecLevel", "On_Click");
    list.Buttons.emplace_back(&button.gameObject());
  }
  engine::Button& close =
      CaptionedButton(modal.card, "Button_Close", Centre({0, -370}, {300, 90}), "CLOSE", colour::kSlate);
  SetActive(close.onClick, modal.panel, false);
  return modal.panel;
}

}  // namespace front_build
