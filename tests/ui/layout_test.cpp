/*
 * Lays out RectTransforms under a canvas and compares the resulting screen positions with values
 * worked out by hand. Tests set anchors, sizes or transforms, call UISystem::Layout themselves and
 * then read corners or positions, since changes show up there after a layout. The last test also
 * covers the opposite direction, from transform to anchored position.
 */
#include "ui_fixture.h"

namespace engine {
namespace {

using LayoutTest = testing::UITest;

TEST_F(LayoutTest, RectanglesFromAnchorsPivotScaleAndReferenceResolution) {
  // The headless screen is 1280x720; a reference of 800x600 scales by 1.6 (width),
  // 1.2 (height) or sqrt(1.6 * 1.2) between.
  struct Case {
    const char* name;
    float match;
    // Positions and sizes are in canvas units and get multiplied by the canvas scale. At 1.6, a
    // centred 100 x 50 becomes 160 x 80 around (640, 360). With split anchors the size is added to
    // the stretched span: -20 units take 16 pixels off each side.
    Vector2 anchorMin, anchorMax, pivot, position, size;
    // Multiplies the canvas scale and acts about the pivot: 50 units * 2 * 1.6 = 160 pixels, from
    // 16 to 176.
    float localScale;
    Vector2 lowerLeft, upperRight;  // screen pixels
  } cases[] = {
      {"centred, fit width", 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, 1, {560, 320}, {720, 400}},
      {"top-right corner, fit height", 1, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, 1, {1148, 588}, {1268, 708}},
      {"stretched along the bottom half",
       0,
       {0, 0},
       {1, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {-20, 0},
       1,
       {16, 0},
       {1264, 360}},
      {"scaled about a lower-left pivot", 0, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, 2, {16, 16}, {176, 176}},
      {"blend of width and height",
       0.5f,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 0},
       {0, 0},
       1,
       {640 + 138.564f, 360},
       {640 + 138.564f, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    Canvas& canvas = MakeCanvas();
    canvas.uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {800, 600};
    canvas.matchWidthOrHeight = c.match;
    GameObject& go = GameObject::Create("element");
    go.transform().SetParent(&canvas.transform(), false);
    go.transform().localScale({c.localScale, c.localScale, 1});
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.size;
    UISystem::Layout();
    Vector3 corners[4];
    rt.GetWorldCorners(corners);
    // Corner 0 is the lower left and corner 2 the one diagonally opposite.
    EXPECT_NEAR(corners[0].x, c.lowerLeft.x, 1e-2f);
    EXPECT_NEAR(corners[0].y, c.lowerLeft.y, 1e-2f);
    EXPECT_NEAR(corners[2].x, c.upperRight.x, 1e-2f);
    EXPECT_NEAR(corners[2].y, c.upperRight.y, 1e-2f);
  }
}

TEST_F(LayoutTest, NestedRectanglesAndRotation) {
  Canvas& canvas = MakeCanvas();
  RectTransform& panel = Add<RectTransform>(canvas.transform(), "panel", {640, 360}, {400, 200});
  GameObject& child = GameObject::Create("child");
  child.transform().SetParent(&panel.transform(), false);
  child.transform().localEulerAngles({0, 0, 90});
  RectTransform& rt = child.AddComponent<RectTransform>();
  // Both anchors sit at the middle of the panel's right edge: 640 + 400 / 2 = 840.
  rt.anchorMin = {1, 0.5f};
  rt.anchorMax = {1, 0.5f};
  rt.sizeDelta = {40, 20};
  UISystem::Layout();
  // Centred on the panel's right edge, turned a quarter: 20 wide, 40 high on screen.
  EXPECT_NEAR(child.transform().position().x, 840, 1e-3f);
  EXPECT_NEAR(child.transform().position().y, 360, 1e-3f);
  // 18 pixels above the centre is inside the turned half height of 20, and 18 to the right is
  // outside its half width of 10. Without the rotation both answers would be reversed.
  EXPECT_TRUE(rt.ContainsScreenPoint({840, 378}));
  EXPECT_FALSE(rt.ContainsScreenPoint({858, 360}));
}

TEST_F(LayoutTest, CodeThatMovesTheTransformSetsTheAnchoredPosition) {
  // The quest arrow places itself by screen position.
  Canvas& canvas = MakeCanvas();
  RectTransform& rt = Add<RectTransform>(canvas.transform(), "arrow", {10, 10}, {20, 20});
  // Places the arrow at (10, 10) first, so the direct move below departs from a position that
  // layout has already written.
  UISystem::Layout();
  rt.transform().position({300, 200, 0});
  // This layout must take over the moved position and not put the arrow back at (10, 10).
  UISystem::Layout();
  EXPECT_EQ(rt.anchoredPosition, Vector2(300, 200));
  EXPECT_EQ(rt.transform().position(), Vector3(300, 200, 0));
  rt.anchoredPosition = {50, 60};  // and the anchored position still moves it
  UISystem::Layout();
  EXPECT_EQ(rt.transform().position(), Vector3(50, 60, 0));
}

}  // namespace
}  // namespace engine
