// The gameplay scene's screen layer, built under the scene's root and wired to the level
// driver: the HUD canvas and its panels, the on-screen stick and the overlay canvas.
//
// `world` is the scene's inactive root, whose children become the scene file's objects:
// the HUD canvas and the overlay canvas are two of them, so they are root canvases once
// the scene is loaded. Build the main camera (tagged "MainCamera") and the player's car
// under `world` first: the screen arrow and the health bar follow them, and the level's
// ends stop the car. The wiring is made of persistent listeners, which the scene file
// keeps; docs/hud.md lists the objects, the buttons and what each event does. The
// mission panel's quest line is a template saved by name (hud_layout.h).
#pragma once

class GamePlayController;
namespace engine {
class GameObject;
}

namespace city_build {

void BuildHud(engine::GameObject& world, GamePlayController& controller);

}  // namespace city_build
