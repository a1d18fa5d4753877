// The level map of the home screen: every level of the description on a winding road,
// eight to a row, each with its best stars (LevelSelectList opens those reached so far and
// locks the rest), and the total of stars; a press plays that level through the home
// screen without changing the stored progress. Every target is at least 124 canvas units
// each way: 44 px on a phone 390 px high.
#include <string>

#include "engine/ui/rect_transform.h"
#include "game/ui/button_selec_level.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

namespace {
constexpr int kColumns = 8;
constexpr engine::Vector2 kCell{132, 126};
constexpr engine::Vector2 kPitch{158, 140};
constexpr float kTopRow = 262;
const engine::Color kMapRoad{0.16f, 0.20f, 0.27f, 1};
const engine::Color kMapUnlit{0.10f, 0.13f, 0.19f, 0.9f};

// Row by row, the odd rows right to left: each level next to the one before.
engine::Vector2 Place(int i) {
  const int row = i / kColumns, along = i % kColumns;
  const int column = row % 2 == 0 ? along : kColumns - 1 - along;
  return {(column - (kColumns - 1) / 2.0f) * kPitch.x, kTopRow - row * kPitch.y};
}

void Star(engine::GameObject& parent, const std::string& name, engine::Vector2 at, float side, const engine::Color& c,
          bool active = true) {
  engine::GameObject& star = Element(parent, name, Centre(at, {side, side}), active);
  Panel(star, "Square", Centre({0, 0}, {side, side}), c).raycastTarget = false;
  Diamond(star, "Turned", {0, 0}, side, c).raycastTarget = false;
}
}  // namespace

engine::GameObject& BuildLevelSelectPanel(engine::GameObject& canvas, const city_build::Description& d) {
  const ModalParts modal = Modal(canvas, "Panel_Select_Level", {1400, 1000}, "LEVELS", colour::kGold);
  auto& list = Element(modal.card, "Levels", Stretch()).AddComponent<LevelSelectList>();
  const int count = static_cast<int>(d.levels.size());
  // The road under the levels, from each to the next.
  for (int i = 0; i + 1 < count; ++i) {
    const engine::Vector2 a = Place(i), b = Place(i + 1);
    const engine::Vector2 mid = (a + b) * 0.5f;
    const bool across = a.y == b.y;
    const engine::Vector2 size = across ? engine::Vector2{kPitch.x, 22} : engine::Vector2{22, kPitch.y};
    Panel(list.gameObject(), "Road_" + std::to_string(i + 1), Centre(mid, size), kMapRoad).raycastTarget = false;
  }
  for (int i = 0; i < count; ++i) {
    engine::Button& button = CaptionedButton(list.gameObject(), "Button_Level_" + std::to_string(i + 1),
                                             Centre(Place(i), kCell), std::to_string(i + 1), colour::kBlue);
    engine::Transform* caption = button.gameObject().transform().Find("Caption");
    // The number above the stars.
    if (auto* box = caption->gameObject().GetComponent<engine::RectTransform>()) {
      box->anchoredPosition = {0, 18};
      box->sizeDelta = {0, -40};
    }
    auto& select = button.gameObject().AddComponent<ButtonSelecLevel>();
    select.m_index_Level = i;
    select.Text_Title_Index_Level = engine::Ref<engine::Text>(caption->gameObject().GetComponent<engine::Text>());
    Call(button.onClick, button.gameObject(), "ButtonSelecLevel", "On_Click");
    list.Buttons.emplace_back(&button.gameObject());
    for (int k = 0; k < 3; ++k) {
      const engine::Vector2 at{(k - 1) * 34.0f, -36};
      const std::string name = "Star_" + std::to_string(k + 1);
      Star(button.gameObject(), name + "_Unlit", at, 20, kMapUnlit);
      engine::GameObject& lit = Element(button.gameObject(), name, Centre(at, {20, 20}), false);
      Star(lit, "Face", {0, 0}, 20, colour::kGold);
      list.Lit_Stars.emplace_back(&lit);
    }
    // A padlock: its shackle over its body.
    engine::GameObject& lock = Element(button.gameObject(), "Lock", Centre({44, 36}, {34, 40}), false);
    Panel(lock, "Shackle", Centre({0, 10}, {22, 24}), colour::kMuted).raycastTarget = false;
    Panel(lock, "Shackle_Hole", Centre({0, 8}, {12, 16}), LevelSelectList::kLockedColour).raycastTarget = false;
    Panel(lock, "Body", Centre({0, -8}, {34, 22}), colour::kMuted).raycastTarget = false;
    list.Locks.emplace_back(&lock);
  }
  // The total under the map (the overlay's coin counter may cover the card's top corner),
  // the close button in the title's row.
  Star(modal.card, "Total_Star", {-150, -432}, 44, colour::kGold);
  list.Text_Total = engine::Ref<engine::Text>(&Label(modal.card, "Text_Total_Stars", Centre({40, -432}, {260, 60}), "0",
                                                     kBodyText, colour::kText, engine::TextAnchor::MiddleLeft));
  engine::Button& close =
      CaptionedButton(modal.card, "Button_Close", Centre({616, 416}, {128, 128}), "X", colour::kRed, kTitleText);
  SetActive(close.onClick, modal.panel, false);
  return modal.panel;
}

}  // namespace front_build
