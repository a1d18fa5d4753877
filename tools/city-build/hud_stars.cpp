// The row of three stars of the win and mission panels, with the best line under it.
// A star is a square and the same square turned 45 degrees: eight points.
#include "game/ui/star_row.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"

namespace city_build::hud {

namespace {
const engine::Color kUnlit{0.22f, 0.27f, 0.35f, 1};

void StarShape(engine::GameObject& parent, const std::string& name, float side, const engine::Color& c) {
  Panel(parent, name + "_Square", Centre({0, 0}, {side, side}), c).raycastTarget = false;
  Diamond(parent, name + "_Turned", {0, 0}, side, c).raycastTarget = false;
}
}  // namespace

StarRow& BuildStarRow(engine::GameObject& parent, const std::string& name, engine::Vector2 centre, float side,
                      bool winPanel, const Box& bestLine) {
  engine::GameObject& row = Element(parent, name, Centre(centre, {side * 5, side * 1.6f}));
  auto& stars = row.AddComponent<StarRow>();
  stars.Win_Panel = winPanel;
  const float step = side * 1.75f;
  for (int i = 0; i < 3; ++i) {
    const std::string star = "Star_" + std::to_string(i + 1);
    engine::GameObject& slot = Element(row, star, Centre({step * static_cast<float>(i - 1), 0}, {side, side}));
    StarShape(slot, "Unlit", side, kUnlit);
    engine::GameObject& lit = Element(slot, "Lit", Centre({0, 0}, {side, side}), false);
    StarShape(lit, "Face", side, colour::kGold);
    StarShape(lit, "Shine", side * 0.45f, {1.0f, 0.93f, 0.62f, 1});
    stars.Lit_Stars.emplace_back(&lit);
  }
  stars.Text_Best = engine::Ref<engine::Text>(&Label(parent, name + "_Best", bestLine, "", kSmallText, colour::kMuted));
  return stars;
}

}  // namespace city_build::hud
