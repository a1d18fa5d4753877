#include "tools/city-build/zone_marker.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "tools/city-build/city_models.h"

namespace city_build {

namespace {

using engine::PrimitiveType;
using engine::Vector3;

const engine::Color kMarkPaint{1, 0.85f, 0.2f, 1};
constexpr float kMarkLift = 0.05f;   // metres over the road, clear of its markings
constexpr float kMarkLine = 0.3f;    // outline width
constexpr float kMarkThin = 0.02f;   // paint thickness

// An arrow pointing along +z, `length` long, centred on its object.
engine::Model MarkArrow(float length) {
  const float head = std::min(1.6f, length * 0.4f), shaft = length - head;
  engine::Model m;
  m.parts.push_back(Part(PrimitiveType::Box, {0, 0, -length / 2 + shaft / 2}, {0.5f, kMarkThin, shaft}, kMarkPaint));
  // The head: two strokes meeting at the tip.
  const float stroke = head * 1.3f;
  for (float side : {-1.0f, 1.0f})
    m.parts.push_back(Part(PrimitiveType::Box, {side * head * 0.4f, 0, length / 2 - head * 0.45f},
                           {0.45f, kMarkThin, stroke}, kMarkPaint, {0, side * 40.0f, 0}));
  return m;
}

}  // namespace

std::vector<Vector3> AllowedWays(const ArrowDirectionOnLocationStat& rule) {
  // The rule refuses the exact degree at +-180 in some zones: a degree inside it stands
  // for the -x way.
  struct Way {
    float heading;
    Vector3 dir;
  };
  const Way ways[] = {{0, {1, 0, 0}}, {90, {0, 0, 1}}, {-90, {0, 0, -1}}, {179, {-1, 0, 0}}, {-179, {-1, 0, 0}}};
  std::vector<Vector3> allowed;
  for (const Way& w : ways)
    if (rule.Check_Right_Arrow_Direction(w.heading) &&
        std::find(allowed.begin(), allowed.end(), w.dir) == allowed.end())
      allowed.push_back(w.dir);
  return allowed;
}

engine::GameObject& BuildZoneMarker(engine::Transform& parent, const std::string& name, const Vector3& centre,
                                    float hx, float hz, const ArrowDirectionOnLocationStat& rule) {
  engine::GameObject& marker = Make(parent, name, {centre.x, kMarkLift, centre.z});
  engine::MeshRenderer& outline = marker.AddComponent<engine::MeshRenderer>();
  const Vector3 across{2 * hx, kMarkThin, kMarkLine}, along{kMarkLine, kMarkThin, 2 * hz};
  outline.model.parts = {Part(PrimitiveType::Box, {0, 0, hz - kMarkLine / 2}, across, kMarkPaint),
                         Part(PrimitiveType::Box, {0, 0, -hz + kMarkLine / 2}, across, kMarkPaint),
                         Part(PrimitiveType::Box, {hx - kMarkLine / 2, 0, 0}, along, kMarkPaint),
                         Part(PrimitiveType::Box, {-hx + kMarkLine / 2, 0, 0}, along, kMarkPaint)};
  outline.material = {kMarkPaint, false, false};
  const std::vector<Vector3> ways = AllowedWays(rule);
  for (std::size_t i = 0; i < ways.size(); ++i) {
    const Vector3 d = ways[i];
    const float length = std::clamp((std::abs(d.x) > 0 ? hx : hz) * 1.2f, 2.0f, 4.0f);
    // With two ways each arrow lies in its own lane, right of its way.
    const Vector3 right{d.z, 0, -d.x};
    const float half = std::abs(d.x) > 0 ? hz : hx;
    const Vector3 at = ways.size() > 1 ? right * (half / 2) : Vector3{0, 0, 0};
    engine::GameObject& arrow = Make(marker.transform(), "Heading_Arrow_" + std::to_string(i + 1), at,
                                     glm::degrees(std::atan2(d.x, d.z)));
    auto& look = arrow.AddComponent<engine::MeshRenderer>();
    look.model = MarkArrow(length);
    look.material = {kMarkPaint, false, false};
  }
  marker.SetActive(false);
  return marker;
}

}  // namespace city_build
