/*
 * Builds looks out of unit primitives in two ways. Car, Tree and Building only fill a list of
 * parts, to be baked into one mesh, so their parts cannot move separately. BuildPerson creates
 * live objects instead: a pivot for each limb, with its mesh on a child.
 */
#include "engine/render/models.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace engine::models {
namespace {

const Color kTyre{0.08f, 0.08f, 0.08f, 1};
const Color kGlass{0.25f, 0.35f, 0.45f, 1};

// Size and colour come before rotation here, unlike the field order of ModelPart, so the
// initializer has to reorder them.
ModelPart Part(PrimitiveType t, Vector3 position, Vector3 size, Color color, Vector3 rotation = {0, 0, 0}) {
  return {t, position, rotation, size, color};
}

}  // namespace

Model Car(const Color& body) {
  Model m;
  m.parts.push_back(Part(PrimitiveType::Box, {0, 0.55f, 0}, {1.8f, 0.6f, 4.0f}, body));
  m.parts.push_back(Part(PrimitiveType::Box, {0, 1.1f, -0.3f}, {1.6f, 0.5f, 2.0f}, body));
  m.parts.push_back(Part(PrimitiveType::Box, {0, 1.1f, 0.72f}, {1.5f, 0.42f, 0.08f}, kGlass));
  // Turning 90 degrees about z lays the cylinder's axis along x, so 0.3 becomes the tyre's width.
  // Its centre at 0.35, half the 0.7 diameter, puts it on the ground.
  for (float x : {-0.9f, 0.9f})
    for (float z : {-1.3f, 1.3f})
      m.parts.push_back(Part(PrimitiveType::Cylinder, {x, 0.35f, z}, {0.7f, 0.3f, 0.7f}, kTyre, {0, 0, 90}));
  return m;
}

Model Tree() {
  Model m;
  m.parts.push_back(Part(PrimitiveType::Cylinder, {0, 1, 0}, {0.35f, 2, 0.35f}, {0.45f, 0.3f, 0.15f, 1}));
  m.parts.push_back(Part(PrimitiveType::Cone, {0, 3, 0}, {2.4f, 2.6f, 2.4f}, {0.15f, 0.55f, 0.2f, 1}));
  m.parts.push_back(Part(PrimitiveType::Sphere, {0, 2.2f, 0}, {2.2f, 1.6f, 2.2f}, {0.18f, 0.5f, 0.2f, 1}));
  return m;
}

// A 10 x 9 x 8 building gets window rows at y = 2 and 5, and columns at x = -3.5, -1, 1.5 and 4.
// With a height of 3 or less it gets no windows. The roof slab stands on top of `size.y` and adds
// 0.3.
Model Building(const Vector3& size, const Color& walls) {
  Model m;
  m.parts.push_back(Part(PrimitiveType::Box, {0, size.y / 2, 0}, size, walls));
  m.parts.push_back(Part(PrimitiveType::Box, {0, size.y + 0.15f, 0}, {size.x + 0.3f, 0.3f, size.z + 0.3f},
                         {walls.r * 0.6f, walls.g * 0.6f, walls.b * 0.6f, 1}));
  // Rows of windows on the front.
  for (float y = 2; y + 1 < size.y; y += 3)
    for (float x = -size.x / 2 + 1.5f; x < size.x / 2 - 0.5f; x += 2.5f)
      m.parts.push_back(Part(PrimitiveType::Box, {x, y, size.z / 2 + 0.01f}, {1.2f, 1.4f, 0.05f}, kGlass));
  return m;
}

GameObject& BuildPerson(GameObject& root, const Color& shirt, const Color& trousers) {
  auto add = [](Transform& parent, const char* name, Vector3 at) -> GameObject& {
    GameObject& g = GameObject::Create(name);
    // Cameras cull by layer, so each piece takes its parent's layer to be seen along with the
    // root.
    g.layer(parent.gameObject().layer());
    g.transform().SetParent(&parent, false);
    g.transform().localPosition(at);
    return g;
  };
  // The mesh goes on a child object, which keeps its offset out of the pivot that gets rotated.
  auto look = [](GameObject& g, PrimitiveType t, Vector3 size, Vector3 offset, Color c) {
    GameObject& piece = GameObject::Create(g.name() + "Mesh");
    piece.layer(g.layer());
    piece.transform().SetParent(&g.transform(), false);
    piece.transform().localPosition(offset);
    auto& r = piece.AddComponent<MeshRenderer>();
    r.mesh = t;
    r.size = size;
    r.material.color = c;
  };
  const Color skin{0.95f, 0.78f, 0.62f, 1};
  GameObject& body = add(root.transform(), "Body", {0, 0, 0});
  look(body, PrimitiveType::Box, {0.45f, 0.6f, 0.25f}, {0, 1.2f, 0}, shirt);
  look(body, PrimitiveType::Sphere, {0.3f, 0.3f, 0.3f}, {0, 1.68f, 0}, skin);
  // Limbs hang from their pivots, so a rotation swings them.
  for (auto [name, x] : {std::pair{"LeftArm", -0.3f}, std::pair{"RightArm", 0.3f}})
    look(add(body.transform(), name, {x, 1.45f, 0}), PrimitiveType::Box, {0.13f, 0.55f, 0.13f}, {0, -0.27f, 0}, shirt);
  // Hips at 0.9 with legs 0.9 long put the feet at y = 0.
  for (auto [name, x] : {std::pair{"LeftLeg", -0.12f}, std::pair{"RightLeg", 0.12f}})
    look(add(body.transform(), name, {x, 0.9f, 0}), PrimitiveType::Box, {0.17f, 0.9f, 0.17f}, {0, -0.45f, 0}, trousers);
  return body;
}

}  // namespace engine::models
