// The home screen: the showroom, the home panel and the shops.
#include "engine/render/camera.h"
#include "tools/city-build/build_scene.h"
#include "tools/city-build/city_models.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

engine::GameObject& BuildHomeScene(const city_build::Description& d) {
  engine::GameObject& world = engine::GameObject::Create("World");
  world.SetActive(false);
  city_build::BuildServices(d, world.transform());
  auto& camera = city_build::Make(world.transform(), "Main Camera").AddComponent<engine::Camera>();
  camera.gameObject().tag("MainCamera");
  camera.clearColor = colour::kBlue;
  engine::GameObject& canvas = NewCanvas("Home Canvas", 0);
  Label(canvas, "Title", Centre({0, 300}, {1200, 140}), "ERRAND CITY", kHugeText, colour::kGold);
  BuildSettingsPanel(canvas);
  BuildLevelSelectPanel(canvas, d);
  canvas.transform().SetParent(&world.transform(), false);
  BuildOverlay().transform().SetParent(&world.transform(), false);
  return world;
}

}  // namespace front_build
