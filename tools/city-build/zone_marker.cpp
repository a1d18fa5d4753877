#include "tools/city-build/zone_marker.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "tools/city-build/city_models.h"
#include "tools/city-build/scene_names.h"

namespace city_build {

namespace {

using engine::PrimitiveType;
using engine::Vector3;

const engine::Color kMarkPaint{1, 0.85f, 0.2f, 1};
constexpr float kMarkLift = 0.05f;  // metres over the road, clear of its markings
constexpr float kMarkLine = 0.3f;   // outline width
constexpr float kMarkThin = 0.02f;  // paint thickness

// The mini-map's copy of the marks: bold enough to read from the map camera's height, and
// blue so that it is never taken for the player's yellow arrow.
const engine::Color kMapPaint{0.15f, 0.75f, 1, 1};
constexpr float kMapLift = 32;    // metres: over the map icons of the car (30 m) and the target
constexpr float kMapLine = 1.2f;  // outline and arrow width on the map

// An arrow pointing along +z, `length` long and `width` wide, centred on its object.
engine::Model MarkArrow(float length, float width = 0.5f, const engine::Color& paint = kMarkPaint) {
  const float head = std::min(4 * width, length * 0.4f), shaft = length - head;
  engine::Model m;
  m.parts.push_back(Part(PrimitiveType::Box, {0, 0, -length / 2 + shaft / 2}, {width, kMarkThin, shaft}, paint));
  // The head: two strokes meeting at the tip (a turn about y leans +z towards +x).
  const float stroke = head * 1.3f;
  for (float side : {-1.0f, 1.0f})
    m.parts.push_back(Part(PrimitiveType::Box, {side * head * 0.4f, 0, length / 2 - head * 0.45f},
                           {width * 0.9f, kMarkThin, stroke}, paint, {0, -side * 40.0f, 0}));
  return m;
}

// The zone's rectangle, `line` wide, inside half extents hx and hz.
std::vector<engine::ModelPart> Outline(float hx, float hz, float line, const engine::Color& paint) {
  const Vector3 across{2 * hx, kMarkThin, line}, along{line, kMarkThin, 2 * hz};
  return {Part(PrimitiveType::Box, {0, 0, hz - line / 2}, across, paint),
          Part(PrimitiveType::Box, {0, 0, -hz + line / 2}, across, paint),
          Part(PrimitiveType::Box, {hx - line / 2, 0, 0}, along, paint),
          Part(PrimitiveType::Box, {-hx + line / 2, 0, 0}, along, paint)};
}

// One arrow a way, `length` long; with two ways each lies in its own lane, right of its way.
void HeadingArrows(engine::GameObject& parent, const std::string& prefix, const std::vector<Vector3>& ways, float hx,
                   float hz, float width, const engine::Color& paint, int layer, float lengthScale, float minLength,
                   float maxLength) {
  for (std::size_t i = 0; i < ways.size(); ++i) {
    const Vector3 d = ways[i];
    const float length = std::clamp((std::abs(d.x) > 0 ? hx : hz) * lengthScale, minLength, maxLength);
    const Vector3 right{d.z, 0, -d.x};
    const float half = std::abs(d.x) > 0 ? hz : hx;
    const Vector3 at = ways.size() > 1 ? right * (half / 2) : Vector3{0, 0, 0};
    engine::GameObject& arrow =
        Make(parent.transform(), prefix + std::to_string(i + 1), at, glm::degrees(std::atan2(d.x, d.z)));
    arrow.layer(layer);
    auto& look = arrow.AddComponent<engine::MeshRenderer>();
    look.model = MarkArrow(length, width, paint);
    look.material = {paint, false, false};
  }
}

}  // namespace

std::vector<Vector3> AllowedWays(const ArrowDirectionOnLocationStat& rule) {
  struct Way {
    float heading;
    Vector3 dir;
  };
  const Way ways[] = {{0, {1, 0, 0}}, {90, {0, 0, 1}}, {-90, {0, 0, -1}}, {180, {-1, 0, 0}}};
  std::vector<Vector3> allowed;
  for (const Way& w : ways)
    if (rule.Check_Right_Arrow_Direction(w.heading) &&
        std::find(allowed.begin(), allowed.end(), w.dir) == allowed.end())
      allowed.push_back(w.dir);
  return allowed;
}

engine::GameObject& BuildZoneMarker(engine::Transform& parent, const std::string& name, const Vector3& centre, float hx,
                                    float hz, const ArrowDirectionOnLocationStat& rule) {
  engine::GameObject& marker = Make(parent, name, {centre.x, kMarkLift, centre.z});
  engine::MeshRenderer& outline = marker.AddComponent<engine::MeshRenderer>();
  outline.model.parts = Outline(hx, hz, kMarkLine, kMarkPaint);
  outline.material = {kMarkPaint, false, false};
  const std::vector<Vector3> ways = AllowedWays(rule);
  HeadingArrows(marker, "Heading_Arrow_", ways, hx, hz, 0.5f, kMarkPaint, marker.layer(), 1.2f, 2.0f, 4.0f);

  engine::GameObject& map = Make(marker.transform(), "Map_Mark", {0, kMapLift, 0});
  map.layer(kMiniMapLayer);
  engine::MeshRenderer& mapOutline = map.AddComponent<engine::MeshRenderer>();
  mapOutline.model.parts = Outline(hx, hz, kMapLine, kMapPaint);
  mapOutline.material = {kMapPaint, false, false};
  HeadingArrows(map, "Map_Heading_Arrow_", ways, hx, hz, kMapLine, kMapPaint, kMiniMapLayer, 2.0f, 11.0f, 14.0f);
  marker.SetActive(false);
  return marker;
}

}  // namespace city_build
