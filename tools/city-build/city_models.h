// Small helpers for the city builder: objects placed under a parent, primitive looks,
// and the models of the city's buildings, houses and street markings.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace city_build {

// A new object under `parent`, at a local position and turned `yaw` degrees about y.
engine::GameObject& Make(engine::Transform& parent, const std::string& name, const engine::Vector3& at = {0, 0, 0},
                         float yaw = 0);
// A primitive look on `go`.
engine::MeshRenderer& Look(engine::GameObject& go, engine::PrimitiveType type, const engine::Vector3& size,
                           const engine::Color& color, bool lit = true);
engine::ModelPart Part(engine::PrimitiveType type, const engine::Vector3& at, const engine::Vector3& size,
                       const engine::Color& color, const engine::Vector3& rotation = {0, 0, 0});

// A tower on y = 0 with bands of windows on every side and a roof rim; its walls are
// white so that the renderer's material gives the colour.
engine::Model Tower(const engine::Vector3& size);
// A house facing +z: walls, a gable roof, a door in the middle of the front, windows.
engine::Model House(const engine::Vector3& size, const engine::Color& walls, const engine::Color& roof);
// Street furniture.
engine::Model LampPost();
engine::Model StripedBarrier(float length, bool legs = true);
engine::Model ConcreteBlocks(float length);
engine::Model Cones(float length);
engine::Model Crates();

}  // namespace city_build
