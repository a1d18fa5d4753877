/*
 * Checks the polygon that a filled Image produces for a rectangle, without drawing it. The first
 * test compares the polygon's share of the area over a table of fill methods, origins and amounts;
 * the second looks at vertex positions, because equal areas can't tell which side a fill grows
 * from or which way it turns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/image.h"

namespace engine {
namespace {

// Shoelace formula: the cross products of neighbouring vertices add up to twice the signed area.
// The modulo closes the polygon, and fabs makes the result independent of winding. An empty
// polygon gives 0.
float Area(const std::vector<Vector2>& polygon) {
  float twice = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

TEST(FillTest, FractionOfTheRectangleThatTheFillCovers) {
  // With half side h, the sweep cuts a right triangle of area h * h * tan(36°) / 2 from a square
  // of area 4 * h * h, which is tan(36°) / 8, about 0.091 and not 0.1.
  const float tenth = std::tan(36.0f * 3.14159265f / 180) / 8;  // a sweep of 36 degrees in a square
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Rect rect;
    float covered;
  } cases[] = {
      {"horizontal quarter", FillMethod::Horizontal, 0, true, 0.25f, {0, 0, 200, 100}, 0.25f},
      {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, {0, 0, 200, 100}, 0.25f},
      {"vertical", FillMethod::Vertical, 0, true, 0.6f, {-50, -50, 100, 100}, 0.6f},
      {"nothing", FillMethod::Vertical, 0, true, 0, {0, 0, 100, 100}, 0},
      {"more than full clamps", FillMethod::Horizontal, 0, true, 1.5f, {0, 0, 100, 100}, 1},
      {"radial eighth of a square", FillMethod::Radial360, 0, true, 0.125f, {-50, -50, 100, 100}, 0.125f},
      {"radial goes by angle, not area", FillMethod::Radial360, 2, true, 0.1f, {-50, -50, 100, 100}, tenth},
      {"radial half", FillMethod::Radial360, 1, false, 0.5f, {0, 0, 100, 100}, 0.5f},
      {"radial three quarters of a wide rectangle", FillMethod::Radial360, 0, true, 0.75f, {0, 0, 200, 100}, 0.75f},
      {"radial full", FillMethod::Radial360, 3, true, 1, {0, 0, 100, 100}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    image.type = ImageType::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.fillAmount = c.amount;
    const auto shape = image.FillShape(c.rect);
    // An empty shape is a valid answer for an amount of 0 and counts as no cover.
    EXPECT_NEAR(shape.empty() ? 0 : Area(shape) / (c.rect.width * c.rect.height), c.covered, 1e-4f);
  }
}

TEST(FillTest, FillGrowsFromItsOriginAndTurnsTheChosenWay) {
  Image image;
  image.type = ImageType::Filled;
  image.fillAmount = 0.25f;
  const Rect r{0, 0, 100, 100};
  image.fillMethod = FillMethod::Horizontal;
  image.fillOrigin = 1;
  // Relies on the order of vertices: the first one lies on the fill's inner edge, 100 - 25 = 75.
  EXPECT_FLOAT_EQ(image.FillShape(r)[0].x, 75);  // from the right edge
  image.fillMethod = FillMethod::Vertical;
  image.fillOrigin = 1;
  EXPECT_FLOAT_EQ(image.FillShape(r)[0].y, 75);  // from the top
  // Radial from the top: a clockwise quarter covers the upper-right quadrant, a
  // counter-clockwise one the upper-left.
  image.fillMethod = FillMethod::Radial360;
  image.fillOrigin = 2;
  for (bool clockwise : {true, false}) {
    image.fillClockwise = clockwise;
    for (const Vector2& p : image.FillShape(r)) {
      // The small tolerance admits vertices on the centre lines, which both quadrants share.
      EXPECT_GE(p.y, 50 - 1e-3f);
      if (clockwise)
        EXPECT_GE(p.x, 50 - 1e-3f);
      else
        EXPECT_LE(p.x, 50 + 1e-3f);
    }
  }
}

}  // namespace
}  // namespace engine
