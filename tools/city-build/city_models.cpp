/*
 * Supplies the small helpers that create and dress objects, and builds the city's props as models
 * of coloured primitives. Part positions are centres, so a box of height h that stands on the
 * ground sits at h / 2. The models are centred on x and z with their base at or near y = 0, and
 * the house and the lamp face +z, so a caller turns them by yaw alone.
 */
#include "tools/city-build/city_models.h"

#include <algorithm>

namespace city_build {

using engine::Color;
using engine::Model;
using engine::PrimitiveType;
using engine::Vector3;

// `at` and `yaw` are relative to the parent, in metres and degrees.
engine::GameObject& Make(engine::Transform& parent, const std::string& name, const Vector3& at, float yaw) {
  engine::GameObject& go = engine::GameObject::Create(name);
  go.transform().SetParent(&parent, false);
  go.transform().localPosition(at);
  if (yaw != 0) go.transform().localEulerAngles({0, yaw, 0});
  return go;
}

// Returns the new renderer so that a caller can go on from it, as the mini-map marker does to set
// the layer.
engine::MeshRenderer& Look(engine::GameObject& go, PrimitiveType type, const Vector3& size, const Color& color,
                           bool lit) {
  auto& r = go.AddComponent<engine::MeshRenderer>();
  r.mesh = type;
  r.size = size;
  r.material.color = color;
  r.material.lit = lit;
  return r;
}

engine::ModelPart Part(PrimitiveType type, const Vector3& at, const Vector3& size, const Color& color,
                       const Vector3& rotation) {
  engine::ModelPart p;
  p.type = type;
  p.position = at;
  p.size = size;
  p.color = color;
  p.rotation = rotation;
  return p;
}

namespace {
const Color kWindow{0.42f, 0.55f, 0.68f, 1};  // multiplied by the wall colour
const Color kFrame{0.55f, 0.55f, 0.58f, 1};
}  // namespace

Model Tower(const Vector3& size) {
  Model m;
  // White walls let the colour the model is multiplied by show unchanged.
  m.parts.push_back(Part(PrimitiveType::Box, {0, size.y / 2, 0}, size, {1, 1, 1, 1}));
  m.parts.push_back(Part(PrimitiveType::Box, {0, size.y + 0.2f, 0}, {size.x + 0.4f, 0.4f, size.z + 0.4f}, kFrame));
  // A plinth at the street and a band of glass on every floor, all round.
  m.parts.push_back(
      Part(PrimitiveType::Box, {0, 0.6f, 0}, {size.x + 0.1f, 1.2f, size.z + 0.1f}, {0.6f, 0.6f, 0.62f, 1}));
  // The bands are 1.5 high, and the test keeps their top at least 0.45 below the roof. A height of
  // 20 gives six, at 2.4, 5.6 and so on up to 18.4.
  for (float y = 2.4f; y + 1.2f < size.y; y += 3.2f) {
    // Two crossed boxes make one band: this one stands out 0.04 from the z faces, the next from
    // the x faces. Both stop 0.6 short of the corners, which leaves wall there.
    m.parts.push_back(Part(PrimitiveType::Box, {0, y, 0}, {size.x - 1.2f, 1.5f, size.z + 0.08f}, kWindow));
    m.parts.push_back(Part(PrimitiveType::Box, {0, y, 0}, {size.x + 0.08f, 1.5f, size.z - 1.2f}, kWindow));
  }
  return m;
}

Model House(const Vector3& size, const Color& walls, const Color& roof) {
  Model m;
  const float h = size.y;
  m.parts.push_back(Part(PrimitiveType::Box, {0, h / 2, 0}, size, walls));
  // The gable: two ramps meeting at the ridge, the slopes facing front and back.
  const float rise = size.z * 0.35f;
  // For a house 7 deep the rise is 2.45 and each ramp is 3.8 deep, centred 1.75 from the middle:
  // it hangs 0.15 over the wall and passes the ridge by 0.15, so no gap opens there.
  m.parts.push_back(
      Part(PrimitiveType::Wedge, {0, h + rise / 2, size.z / 4}, {size.x + 0.4f, rise, size.z / 2 + 0.3f}, roof));
  m.parts.push_back(Part(PrimitiveType::Wedge, {0, h + rise / 2, -size.z / 4}, {size.x + 0.4f, rise, size.z / 2 + 0.3f},
                         roof, {0, 180, 0}));
  const Color door{0.42f, 0.26f, 0.16f, 1};
  // Stands slightly proud of the wall, as the windows do, so that the faces do not coincide and
  // flicker.
  m.parts.push_back(Part(PrimitiveType::Box, {0, 1.05f, size.z / 2 + 0.03f}, {1.1f, 2.1f, 0.08f}, door));
  m.parts.push_back(Part(PrimitiveType::Box, {0, 2.3f, size.z / 2 + 0.25f}, {1.8f, 0.12f, 0.6f}, roof));
  const Color glass{0.45f, 0.6f, 0.75f, 1};
  for (float x : {-size.x / 2 + 1.4f, size.x / 2 - 1.4f}) {
    m.parts.push_back(Part(PrimitiveType::Box, {x, 1.6f, size.z / 2 + 0.03f}, {1.2f, 1.1f, 0.06f}, glass));
    m.parts.push_back(Part(PrimitiveType::Box, {x, 1.6f, -size.z / 2 - 0.03f}, {1.2f, 1.1f, 0.06f}, glass));
  }
  return m;
}

Model LampPost() {
  Model m;
  const Color metal{0.25f, 0.27f, 0.3f, 1};
  m.parts.push_back(Part(PrimitiveType::Cylinder, {0, 2.5f, 0}, {0.16f, 5, 0.16f}, metal));
  // The arm reaches out towards +z, so the post's yaw decides which way the lamp hangs.
  m.parts.push_back(Part(PrimitiveType::Box, {0, 5, 0.5f}, {0.12f, 0.12f, 1.1f}, metal));
  m.parts.push_back(Part(PrimitiveType::Box, {0, 4.9f, 1}, {0.4f, 0.15f, 0.6f}, {1, 0.95f, 0.75f, 1}));
  return m;
}

Model StripedBarrier(float length, bool legs) {
  Model m;
  const Color red{0.85f, 0.12f, 0.1f, 1}, white{0.97f, 0.97f, 0.97f, 1};
  // Rounds down to whole stripes of about half a metre and stretches them to fill the length: 3.3
  // gives 6 stripes of 0.55. At least two keep both colours in a short barrier.
  const int stripes = std::max(2, static_cast<int>(length / 0.5f));
  const float w = length / static_cast<float>(stripes);
  for (int i = 0; i < stripes; ++i)
    m.parts.push_back(Part(PrimitiveType::Box, {-length / 2 + w * (static_cast<float>(i) + 0.5f), 0.85f, 0},
                           {w, 0.35f, 0.12f}, i % 2 ? white : red));
  if (legs)
    for (float x : {-length / 2 + 0.2f, length / 2 - 0.2f})
      m.parts.push_back(Part(PrimitiveType::Box, {x, 0.45f, 0}, {0.1f, 0.9f, 0.5f}, {0.3f, 0.3f, 0.3f, 1}));
  return m;
}

Model ConcreteBlocks(float length) {
  Model m;
  // Blocks of about 2 m, stretched to fit: a length of 5 gives two of 2.5. The 0.08 taken off
  // below leaves a visible joint between them.
  const int n = std::max(1, static_cast<int>(length / 2));
  const float w = length / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const float x = -length / 2 + w * (static_cast<float>(i) + 0.5f);
    m.parts.push_back(Part(PrimitiveType::Box, {x, 0.2f, 0}, {w - 0.08f, 0.4f, 0.7f}, {0.72f, 0.71f, 0.68f, 1}));
    m.parts.push_back(Part(PrimitiveType::Box, {x, 0.6f, 0}, {w - 0.08f, 0.4f, 0.3f}, {0.75f, 0.74f, 0.7f, 1}));
    // The orange band is 0.02 deeper than the upper block, so it shows on both faces.
    m.parts.push_back(Part(PrimitiveType::Box, {x, 0.55f, 0}, {w - 0.1f, 0.1f, 0.32f}, {0.95f, 0.6f, 0.1f, 1}));
  }
  return m;
}

Model Cones(float length) {
  Model m;
  const int n = std::max(2, static_cast<int>(length / 1.2f));
  for (int i = 0; i < n; ++i) {
    // Half a step is left at either end: a length of 5 gives 4 cones, at -1.875, -0.625, 0.625 and
    // 1.875.
    const float x = -length / 2 + length * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    m.parts.push_back(Part(PrimitiveType::Box, {x, 0.03f, 0}, {0.6f, 0.06f, 0.6f}, {0.2f, 0.2f, 0.2f, 1}));
    m.parts.push_back(Part(PrimitiveType::Cone, {x, 0.4f, 0}, {0.45f, 0.75f, 0.45f}, {1, 0.45f, 0.05f, 1}));
    m.parts.push_back(Part(PrimitiveType::Cylinder, {x, 0.45f, 0}, {0.27f, 0.12f, 0.27f}, {0.97f, 0.97f, 0.97f, 1}));
  }
  return m;
}

Model Crates() {
  Model m;
  const Color wood{0.62f, 0.45f, 0.25f, 1}, dark{0.45f, 0.32f, 0.18f, 1};
  m.parts.push_back(Part(PrimitiveType::Box, {-0.65f, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, wood));
  m.parts.push_back(Part(PrimitiveType::Box, {0.65f, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, dark));
  // The lower crates are 1.2 high, so this one's centre at 1.8 rests it on both, across the 0.1
  // gap between them.
  m.parts.push_back(Part(PrimitiveType::Box, {0, 1.8f, 0}, {1.2f, 1.2f, 1.2f}, wood, {0, 20, 0}));
  return m;
}

}  // namespace city_build
