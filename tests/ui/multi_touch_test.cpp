// Each finger is its own pointer: one holds the stick while another presses buttons.
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/virtual_joystick.h"
#include "ui_fixture.h"

namespace engine {
namespace {

class MultiTouchTest : public testing::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Canvas& canvas = MakeCanvas();
    stick = &Add<VirtualJoystick>(canvas.transform(), "stick", {200, 200}, {200, 200});
    Button& b = Add<Image>(canvas.transform(), "pause", {1000, 600}, {100, 100}).gameObject().AddComponent<Button>();
    b.onClick.AddListener([this] { ++clicks; });
    Runtime::Step(kFrame);
  }
  void Finger(int id, TouchPhase phase, Vector2 at) {
    Input::SimulateTouch(id, phase, at);
    Runtime::Step(kFrame);
  }
  VirtualJoystick* stick = nullptr;
  int clicks = 0;
};

TEST_F(MultiTouchTest, AButtonPressedByASecondFingerWorksWhileTheStickIsHeld) {
  Finger(1, TouchPhase::Began, {200, 200});
  Finger(1, TouchPhase::Moved, {200, 300});
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-4f);

  Finger(2, TouchPhase::Began, {1000, 600});
  Finger(2, TouchPhase::Ended, {1000, 600});
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-4f) << "the stick stays held";

  // A second finger landing on the stick does not take it over, nor does its lifting free it.
  Finger(3, TouchPhase::Began, {300, 200});
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-4f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0, 1e-4f);
  Finger(3, TouchPhase::Ended, {300, 200});
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-4f);

  Finger(1, TouchPhase::Moved, {100, 200});
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -1, 1e-4f);
  Finger(1, TouchPhase::Ended, {100, 200});
  EXPECT_EQ(stick->value(), Vector2(0));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(MultiTouchTest, TapsCountOnceWhateverTheFramesAndACancelClicksNothing) {
  // The first finger also drives the primary pointer (as SDL's mouse made from touch does):
  // one tap, one click.
  Finger(5, TouchPhase::Began, {1000, 600});
  Finger(5, TouchPhase::Ended, {1000, 600});
  EXPECT_EQ(clicks, 1);
  // Landed and lifted between two frames.
  Input::SimulateTouch(6, TouchPhase::Began, {1000, 600});
  Input::SimulateTouch(6, TouchPhase::Ended, {1000, 600});
  Runtime::Step(kFrame);
  EXPECT_EQ(clicks, 2);
  Finger(7, TouchPhase::Began, {1000, 600});
  Finger(7, TouchPhase::Canceled, {1000, 600});
  EXPECT_EQ(clicks, 2);
  // The mouse is a pointer of its own.
  Click({1000, 600});
  EXPECT_EQ(clicks, 3);
}

}  // namespace
}  // namespace engine
