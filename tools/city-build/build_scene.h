// The whole gameplay scene from a description: services, lighting, the city and its
// street graph, the player's car and cameras, the level objects, the HUD and the level
// driver, built in the active scene under one inactive root so that nothing of it runs
// while it is being built; and the scene file made from that root.
#pragma once
#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "game/session/gameplay_controller.h"
#include "tools/city-build/description.h"

namespace city_build {

struct BuiltScene {
  engine::GameObject* world = nullptr;  // inactive; its children are the scene's objects
  GamePlayController* controller = nullptr;
};

// Templates named by the description are read from the assets' templates folder.
BuiltScene BuildScene(const Description& d);

// The scene file of everything under `world`: its children become the file's objects,
// and references between them the file's ids. Throws DescriptionError when an object
// refers to something outside the tree (or to the root itself).
engine::Json SceneJson(const engine::GameObject& world, const std::string& name);

// Writes a scene file aside and moves it into place, so that a failed write leaves no
// half file. Throws std::runtime_error naming the file.
void WriteSceneFile(const std::filesystem::path& output, const engine::Json& scene);

// The services every scene carries (saved data with the car catalogue, ads, analytics,
// social, the telemetry connection): they survive scene loads, and a later scene's copies destroy themselves.
void BuildServices(const Description& d, engine::Transform& world);

}  // namespace city_build
