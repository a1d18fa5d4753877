// The home screen: the showroom with the five cars, the home panel over it, the
// booster shop, the settings and level panels, the loading bar and the overlay.
#include "tools/city-build/build_scene.h"
#include "tools/city-build/city_models.h"
#include "tools/city-build/hud_parts.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/city-build/sound_players.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

engine::GameObject& BuildHomeScene(const city_build::Description& d) {
  engine::GameObject& world = engine::GameObject::Create("World");
  world.SetActive(false);
  city_build::BuildServices(d, world.transform());
  const Showroom room = BuildShowroom(world.transform(), d);
  city_build::BuildAudioHome(world.transform(), true);  // UIHome starts the music
  // The overlay comes before the screen that asks for it when it starts (it draws on top
  // by its sorting order): when the home screen is the first scene, it is set up first.
  engine::GameObject& overlay = BuildOverlay();  // made inactive: it wakes with the scene
  overlay.transform().SetParent(&world.transform(), false);
  overlay.SetActive(true);

  // The screen's logic sits on its canvas, so the panels built under it reach it there.
  engine::GameObject& canvas = NewCanvas("Home Canvas", 0);
  auto& home = canvas.AddComponent<UIHome>();
  for (engine::GameObject* car : room.cars) home.Showroom_Car_Models.emplace_back(car);
  // Back to front: the drag area under everything, the home panel, then what opens over it.
  BuildDragArea(canvas);
  engine::GameObject& panel = Element(canvas, "Panel_Home_Holder", Stretch());
  HomePanels panels;
  BuildShop(canvas);
  panels.settings = &BuildSettingsPanel(canvas);
  panels.levels = &BuildLevelSelectPanel(canvas, d);
  BuildHomePanel(panel, home, panels);
  BuildLoadingBar(canvas, home);
  canvas.transform().SetParent(&world.transform(), false);
  return world;
}

}  // namespace front_build
