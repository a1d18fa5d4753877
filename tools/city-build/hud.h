// The gameplay scene's screen layer, built under the scene's root and wired to the level
// driver: the HUD canvas and its panels, the on-screen stick and the overlay canvas.
#pragma once

class GamePlayController;
namespace engine {
class GameObject;
}

namespace city_build {

void BuildHud(engine::GameObject& world, GamePlayController& controller);

}  // namespace city_build
