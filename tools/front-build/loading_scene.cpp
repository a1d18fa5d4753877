// The loading scene: what the player sees first while the game opens.
#include "engine/render/camera.h"
#include "tools/city-build/build_scene.h"
#include "tools/city-build/city_models.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

engine::GameObject& BuildLoadingScene(const city_build::Description& d) {
  engine::GameObject& world = engine::GameObject::Create("World");
  world.SetActive(false);
  city_build::BuildServices(d, world.transform());
  auto& camera = city_build::Make(world.transform(), "Main Camera").AddComponent<engine::Camera>();
  camera.gameObject().tag("MainCamera");
  camera.clearColor = colour::kCard;
  engine::GameObject& canvas = NewCanvas("Loading Canvas", 0);
  Label(canvas, "Title", Centre({0, 120}, {1200, 140}), "ERRAND CITY", kHugeText, colour::kGold);
  canvas.transform().SetParent(&world.transform(), false);
  BuildOverlay().transform().SetParent(&world.transform(), false);
  return world;
}

}  // namespace front_build
