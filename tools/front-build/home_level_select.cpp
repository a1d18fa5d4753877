// The level-select panel of the home screen.
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

engine::GameObject& BuildLevelSelectPanel(engine::GameObject& canvas, const city_build::Description&) {
  return Modal(canvas, "Panel_Select_Level", {1400, 800}, "LEVELS", colour::kGold).panel;
}

}  // namespace front_build
