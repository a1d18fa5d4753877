/*
 * Works out which part of an image shows and emits it as one draw command. FillShape cuts the
 * polygon in the element's own space, and Build carries its points to the screen through the
 * Transform, so rotation and scale apply after the cut. Radial fills become a fan around the
 * centre, the others a quad.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/transform.h"

namespace engine {

ENGINE_ENUM(ImageType, {"Simple", ImageType::Simple}, {"Filled", ImageType::Filled});
ENGINE_ENUM(FillMethod, {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
            {"Radial360", FillMethod::Radial360});

ENGINE_REFLECT(Image) {
  type.Base<Graphic>();
  type.Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise);
}

namespace {

constexpr float kTau = 6.28318530718f;

std::vector<Vector2> Box(Vector2 lo, Vector2 hi) { return {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}}; }

// Where a ray from the rectangle's centre leaves it.
Vector2 RimPoint(const Rect& r, Vector2 dir) {
  // The nearer side limits the ray: with half sizes 50 and 20, a 45 degree direction stops at (20,
  // 20) from the centre. An axis the ray hardly moves along is skipped, which avoids dividing by
  // almost zero.
  const Vector2 half = r.size() / 2.0f;
  float t = 1e30f;
  if (std::fabs(dir.x) > 1e-7f) t = std::min(t, half.x / std::fabs(dir.x));
  if (std::fabs(dir.y) > 1e-7f) t = std::min(t, half.y / std::fabs(dir.y));
  return r.center() + dir * t;
}

// The fan runs from the centre to the rim at the start, through the corners already swept, to the
// rim at the end. Origin 2, clockwise, amount 0.25 gives centre, top middle, upper-right corner,
// right middle.
std::vector<Vector2> Radial(const Rect& r, int origin, float amount, bool clockwise) {
  static const Vector2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  // An origin outside 0..3 is clamped, so it cannot index past the table.
  const Vector2 start = starts[std::clamp(origin, 0, 3)];
  const float sign = clockwise ? -1.0f : 1.0f;  // y up: clockwise turns negatively
  const float sweep = amount * kTau;
  auto direction = [&](float a) {
    const float c = std::cos(sign * a), s = std::sin(sign * a);
    return Vector2(start.x * c - start.y * s, start.x * s + start.y * c);
  };
  // Angle of a point from the start, measured in the sweep's direction, in [0, tau).
  auto angleOf = [&](Vector2 p) {
    const Vector2 d = p - r.center();
    float a = sign * (std::atan2(d.y, d.x) - std::atan2(start.y, start.x));
    // The difference of two atan2 results can be negative or exceed a full turn; fmod and the
    // added turn bring it into range, so that it compares with the sweep.
    a = std::fmod(a, kTau);
    return a < 0 ? a + kTau : a;
  };
  std::vector<std::pair<float, Vector2>> corners;
  for (Vector2 c : Box(r.min(), r.max()))
    if (float a = angleOf(c); a < sweep) corners.push_back({a, c});
  // Box lists corners in a fixed order; the fan needs them in sweep order or its triangles would
  // overlap.
  std::sort(corners.begin(), corners.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<Vector2> fan = {r.center(), RimPoint(r, start)};
  for (auto& [a, c] : corners) fan.push_back(c);
  fan.push_back(RimPoint(r, direction(sweep)));
  return fan;
}

}  // namespace

std::vector<Vector2> Image::FillShape(const Rect& r) const {
  if (type == ImageType::Simple) return Box(r.min(), r.max());
  const float f = Clamp01(fillAmount);
  if (f <= 0) return {};
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // Origin 1 keeps the right edge fixed: x = -100, width 200 and f = 0.25 fill from 50 to 100.
      return fillOrigin == 1 ? Box({r.x + r.width * (1 - f), r.y}, r.max())
                             : Box(r.min(), {r.x + r.width * f, r.y + r.height});
    case FillMethod::Vertical:
      return fillOrigin == 1 ? Box({r.x, r.y + r.height * (1 - f)}, r.max())
                             : Box(r.min(), {r.x + r.width, r.y + r.height * f});
    case FillMethod::Radial360: return Radial(r, fillOrigin, f, fillClockwise);
  }
  return {};
}

void Image::Build(DrawList& out, float alpha) {
  RectTransform& rt = rectTransform();
  const Rect r = rt.rect();
  std::vector<Vector2> shape = FillShape(r);
  if (shape.empty()) return;
  const Transform& t = transform();
  DrawCommand cmd;
  // Both tests are needed: a Simple image may still have fillMethod Radial360, yet its shape is
  // four corners with no centre point.
  cmd.kind = type == ImageType::Filled && fillMethod == FillMethod::Radial360 ? DrawCommand::Kind::Fan
                                                                              : DrawCommand::Kind::Quad;
  cmd.color = drawColor(alpha);
  cmd.picture = sprite;
  for (Vector2& p : shape) cmd.points.push_back(Vector2(t.TransformPoint({p.x, p.y, 0})));
  // The whole rectangle on screen, for the picture's texture coordinates.
  cmd.boxMin = Vector2(t.TransformPoint({r.x, r.y, 0}));
  cmd.boxMax = Vector2(t.TransformPoint({r.x + r.width, r.y + r.height, 0}));
  out.push_back(std::move(cmd));
}

}  // namespace engine
