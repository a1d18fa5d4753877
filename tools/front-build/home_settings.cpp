// The settings panel of the home screen.
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

engine::GameObject& BuildSettingsPanel(engine::GameObject& canvas) {
  return Modal(canvas, "Panel_Settings", {900, 600}, "SETTINGS", colour::kGold).panel;
}

}  // namespace front_build
