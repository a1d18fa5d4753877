/*
 * Builds a street corner entirely in code: camera, sun and fog first, then the ground, roads and
 * props. Each visible thing goes through Slab, for a coloured box, or Place, for a ready-made
 * model; both create an object, position it and give it a MeshRenderer. Objects are made through
 * GameObject::Create, not through the Scene passed in.
 */
#include "app/start_scene.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/models.h"

namespace app {

namespace {
using namespace engine;

GameObject& Place(const char* name, const Vector3& at, const Model& model) {
  GameObject& go = GameObject::Create(name);
  go.transform().position(at);
  go.AddComponent<MeshRenderer>().model = model;
  return go;
}

GameObject& Slab(const char* name, const Vector3& at, const Vector3& size, const Color& color) {
  GameObject& go = GameObject::Create(name);
  go.transform().position(at);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = PrimitiveType::Box;
  r.size = size;
  r.material.color = color;
  return go;
}
}  // namespace

void BuildStartScene(Scene&) {
  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag("MainCamera");
  cam.transform().position({-13, 9, -18});
  cam.transform().LookAt(Vector3(0, 0.5f, 0));
  cam.AddComponent<Camera>();
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().eulerAngles({50, 30, 0});
  sun.AddComponent<Light>();
  RenderSettings::current().fog = true;

  // The slabs' tops are stacked so that no two coincide and flicker: with boxes centred on their
  // positions, the ground ends at 0, the road at 0.01 and the cross road at 0.015.
  Slab("Ground", {0, -0.05f, 0}, {80, 0.1f, 80}, {0.36f, 0.6f, 0.32f, 1});
  Slab("Road", {0, 0, 0}, {8, 0.02f, 80}, {0.25f, 0.25f, 0.27f, 1});
  Slab("Cross road", {0, 0.005f, 10}, {80, 0.02f, 8}, {0.25f, 0.25f, 0.27f, 1});
  Place("Car", {1.8f, 0, -2}, models::Car({0.85f, 0.15f, 0.12f, 1}));
  Place("Bakery", {-10, 0, 2}, models::Building({8, 6, 8}, {0.93f, 0.82f, 0.62f, 1}));
  Place("Flats", {11, 0, 0}, models::Building({9, 14, 10}, {0.62f, 0.7f, 0.82f, 1}));
  Place("Shop", {-11, 0, 20}, models::Building({8, 5, 7}, {0.85f, 0.6f, 0.6f, 1}));
  // Trees stand at z = -16, -11, -6 and -1, beside the road, whose edge is at x = -4.
  for (int i = 0; i < 4; ++i) Place("Tree", {-6.5f, 0, -16.0f + 5.0f * i}, models::Tree());
}

}  // namespace app
