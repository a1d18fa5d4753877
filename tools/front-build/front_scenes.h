// The scenes around the driving: the loading scene that opens the game and the home
// screen, each built under one inactive root (its children become the scene's objects).
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "game/ui/ui_home.h"
#include "tools/city-build/description.h"

namespace front_build {

inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kHomeScene = "Home";

engine::GameObject& BuildLoadingScene(const city_build::Description& d);
engine::GameObject& BuildHomeScene(const city_build::Description& d);

// Panels of the home screen built by files of their own, under the home canvas; each
// returns its panel (inactive) so that the home screen's buttons can open it. The canvas
// carries UIHome: a level-select button calls UIHome.LoadGameplayByIndexLevel on it.
engine::GameObject& BuildSettingsPanel(engine::GameObject& canvas);
engine::GameObject& BuildLevelSelectPanel(engine::GameObject& canvas, const city_build::Description& d);

// The home screen's pieces (home_*.cpp).
// The showroom: a row of turntables, one per car of the catalogue, each with the car's
// display model, and the camera that slides along them (CameraSelectCar).
struct Showroom {
  engine::GameObject* camera = nullptr;
  std::vector<engine::GameObject*> cars;  // the display models, in catalogue order
};
Showroom BuildShowroom(engine::Transform& world, const city_build::Description& d);
// The home panel with its level text, buttons, car stats and purchase buttons, wired to
// `home`; the panels its buttons open are passed in. Returns the panel.
struct HomePanels {
  engine::GameObject* settings = nullptr;
  engine::GameObject* levels = nullptr;
};
engine::GameObject& BuildHomePanel(engine::GameObject& canvas, UIHome& home, const HomePanels& panels);
// The booster shop: ShopUI, off until the shop opens, on an object that stays active;
// its panel (shopRoot) hidden.
engine::GameObject& BuildShop(engine::GameObject& canvas);
// The panel shown while the gameplay scene loads, with its bar, wired to `home`.
void BuildLoadingBar(engine::GameObject& canvas, UIHome& home);
// The drag area behind the home panel that spins the car on the turntable.
void BuildDragArea(engine::GameObject& canvas);

}  // namespace front_build
