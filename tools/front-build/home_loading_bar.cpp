// The panel that covers the home screen while the gameplay scene loads: the game's name,
// the level about to start and the bar.
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

void BuildLoadingBar(engine::GameObject& canvas, UIHome& home) {
  engine::GameObject& panel = Panel(canvas, "Panel_Loading_Bar", Stretch(), colour::kCard, false).gameObject();
  Label(panel, "Title", Centre({0, 160}, {1400, 140}), "ERRAND CITY", kHugeText, colour::kGold);
  Label(panel, "Caption", Centre({0, -110}, {800, 60}), "LOADING...", kBodyText, colour::kMuted);
  engine::Image& track = Panel(panel, "Loading_Track", Centre({0, -190}, {1000, 44}), {0.05f, 0.07f, 0.11f, 1});
  engine::Image& fill = Panel(track.gameObject(), "Fill_Loading_Bar", Stretch({0, 0}, {1, 1}, 6), colour::kOrange);
  fill.type = engine::ImageType::Filled;
  fill.fillMethod = engine::FillMethod::Horizontal;
  fill.fillAmount = 0;
  Label(panel, "Tip", Centre({0, -300}, {1400, 50}), "TIP: stop inside a zone for one second to finish an errand",
        kSmallText, colour::kMuted);
  home.Panel_Loading_Bar = engine::Ref<engine::GameObject>(&panel);
  home.Fill_Loading_Bar = engine::Ref<engine::Image>(&fill);
}

}  // namespace front_build
