#include "engine/ui/gui.h"
#include "engine/ui/virtual_joystick.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using JoystickTest = testing::UITest;

TEST_F(JoystickTest, AxesFollowADragAndReturnToZeroOnRelease) {
  struct Case {
    // Offsets are divided by the stick's radius of 100 pixels: 50 gives 0.5. Longer ones are cut
    // to length 1 with their direction kept, so (100, 100) gives 0.707 on both axes. (5, 5) has
    // length 0.07, below the dead zone of 0.1.
    const char* name;
    Vector2 offset;  // pixels from the stick's centre
    float horizontal, vertical;
  } cases[] = {
      {"half right", {50, 0}, 0.5f, 0},
      {"past the rim clamps", {0, -250}, 0, -1},
      {"diagonal past the rim", {100, 100}, 0.70711f, 0.70711f},
      {"inside the dead zone", {5, 5}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    Canvas& canvas = MakeCanvas();
    canvas.uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas.constantScaleFactor = 2;  // 100 canvas units make a 200-pixel stick
    VirtualJoystick& stick = Add<VirtualJoystick>(canvas.transform(), "stick", {100, 100}, {100, 100});
    stick.deadZone = 0.1f;
    Runtime::Step(kFrame);
    const Vector2 centre{200, 200};
    Press(centre + Vector2(0, 0.5f));
    MoveTo(centre + c.offset);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-4f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-4f);
    Release();
    // Exact zero, so a released stick leaves no drift.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(stick.value(), Vector2(0));
  }
}

// With a horizontal curve a small sideways deflection steers finer, also with the stick
// pushed up; full left or right still reads 1, and the vertical value is untouched.
TEST_F(JoystickTest, TheHorizontalCurveMakesSmallDeflectionsFiner) {
  struct Case {
    const char* name;
    Vector2 offset;  // pixels from the centre of a 100-pixel-radius stick
    float horizontal, vertical;
  } cases[] = {
      {"a tenth right", {10, 0}, 0.0406f, 0},
      {"half left", {-50, 0}, -0.275f, 0},
      {"full right", {100, 0}, 1, 0},
      {"up and a little right", {17.36f, 98.48f}, 0.0726f, 0.9848f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Reset();
    Canvas& canvas = MakeCanvas();
    canvas.uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas.constantScaleFactor = 2;
    VirtualJoystick& stick = Add<VirtualJoystick>(canvas.transform(), "stick", {100, 100}, {100, 100});
    stick.deadZone = 0.08f;
    stick.horizontalCurve = 0.6f;
    Runtime::Step(kFrame);
    const Vector2 centre{200, 200};
    Press(centre);
    MoveTo(centre + c.offset);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-3f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-3f);
    Release();
  }
}

TEST_F(JoystickTest, AThumbAnywhereInTheTouchZoneTakesTheStickThere) {
  Canvas& canvas = MakeCanvas();
  VirtualJoystick& stick = Add<VirtualJoystick>(canvas.transform(), "stick", {200, 200}, {200, 200});
  RectTransform& zone = Add<RectTransform>(canvas.transform(), "zone", {300, 300}, {600, 600});
  Runtime::Step(kFrame);
  Press({550, 150});  // outside the circle: ignored without a zone
  EXPECT_EQ(stick.value(), Vector2(0));
  MoveTo({550, 250});
  EXPECT_EQ(stick.value(), Vector2(0));
  Release();

  stick.touchZone = Ref<RectTransform>(&zone);
  Press({550, 150});  // the base comes under the thumb: no jump
  EXPECT_EQ(stick.value(), Vector2(0));
  MoveTo({550, 250});
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-4f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0, 1e-4f);
  Release();
  EXPECT_EQ(stick.value(), Vector2(0));
  // Back home: a press in its own circle reads from its own centre.
  Press({250, 200});
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  Release();
  // Outside the zone nothing is taken.
  Press({700, 700});
  MoveTo({700, 800});
  EXPECT_EQ(stick.value(), Vector2(0));
  Release();
}

class FrameRateLabel final : public Behaviour {
 protected:
  void OnGUI() override {
    GUI::Label({0, 0, 1280, 14}, "<color=#ff0000>16.7</color> ms", {14, TextAnchor::UpperRight});
  }
};

TEST_F(JoystickTest, ImmediateLabelsLastOneFrameAndCountFromTheTop) {
  GameObject::Create("fps").AddComponent<FrameRateLabel>();
  Runtime::StepFrames(3, kFrame);
  // The label is issued anew in each of three frames, yet one remains.
  ASSERT_EQ(GUI::labels().size(), 1u);
  DrawList list;
  UISystem::BuildDrawList(list);
  ASSERT_EQ(list.size(), 1u);
  // GUI rectangles count y downwards and the draw list upwards: a 14-pixel strip at the top of 720
  // spans 706 to 720.
  EXPECT_EQ(list[0].boxMin, Vector2(0, 706));
  EXPECT_EQ(list[0].boxMax, Vector2(1280, 720));
  // The colour tag splits the text into a coloured run and the rest, and the tag itself isn't part
  // of either.
  ASSERT_EQ(list[0].runs.size(), 2u);
  EXPECT_EQ(list[0].runs[0].text, "16.7");
  EXPECT_EQ(list[0].alignment, TextAnchor::UpperRight);
}

}  // namespace
}  // namespace engine
