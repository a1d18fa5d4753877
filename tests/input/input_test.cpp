/*
 * Checks what the polled input queries report for simulated keys, stick, mouse and touches. Most
 * checks inject state, run a Runtime::Step so that a frame takes it in, then query; axis overrides
 * and the virtual stick are read back without a step. Held keys and touches persist from frame to
 * frame until released, so later checks in a test build on what earlier ones left down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/engine_test_fixture.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine {
namespace {

using InputTest = testing::EngineTest;

TEST_F(InputTest, AxesFromArrowKeysWasdAndGamepad) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    Vector2 stick;
    float horizontal, vertical;
  } cases[] = {
      {"nothing", {}, {0, 0}, 0, 0},
      {"right arrow", {KeyCode::RightArrow}, {0, 0}, 1, 0},
      {"A", {KeyCode::A}, {0, 0}, -1, 0},
      {"W and D", {KeyCode::W, KeyCode::D}, {0, 0}, 1, 1},
      {"S and down arrow do not add up", {KeyCode::S, KeyCode::DownArrow}, {0, 0}, 0, -1},
      {"left and right cancel", {KeyCode::LeftArrow, KeyCode::RightArrow}, {0, 0}, 0, 0},
      {"stick alone", {}, {0.5f, -0.25f}, 0.5f, -0.25f},
      {"stick inside the dead zone", {}, {0.1f, -0.1f}, 0, 0},
      {"key and stick clamp to 1", {KeyCode::D}, {0.5f, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The keys of a case are never released, so the reset is what keeps them out of the next one:
    // right arrow still held would cancel A to 0.
    Runtime::Reset();
    for (KeyCode k : c.keys) Input::SimulateKey(k, true);
    // Past the dead zone the stick reads unscaled, 0.5 as 0.5. D with the stick at 0.5 would sum
    // to 1.5, hence the clamp.
    Input::SimulateGamepadStick(c.stick);
    Runtime::Step(1.0f / 60);
    // Raw, because the ramped value after this single frame would be only about 0.07 for a held
    // key. Vertical has no ramp and reads full at once.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
  }
}

// A tap of a steering key is not a full lock: "Horizontal" rises over 0.25 s, falls back in
// 0.05 s, and goes through centre at once to the other side; the stick is never ramped.
TEST_F(InputTest, SteeringKeysRampLikeAStickPushed) {
  constexpr float kFrame = 1.0f / 60;
  auto frames = [](int n) {
    for (int i = 0; i < n; ++i) Runtime::Step(kFrame);
  };
  Input::SimulateKey(KeyCode::RightArrow, true);
  frames(6);  // 0.1 s
  // 0.1 s of the 0.25 s rise gives 0.4, while the raw axis is already at 1.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.4f, 0.01f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  frames(9);  // 0.25 s held
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
  Input::SimulateKey(KeyCode::RightArrow, false);
  frames(3);  // 0.05 s after release
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
  Input::SimulateKey(KeyCode::RightArrow, true);
  frames(30);
  Input::SimulateKey(KeyCode::RightArrow, false);
  Input::SimulateKey(KeyCode::LeftArrow, true);
  frames(1);  // reversing starts from centre, not from full right
  // One frame of rise from zero, about -0.067. Falling back from full right instead would still
  // read positive here.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -kFrame / 0.25f, 0.01f);
  Input::SimulateKey(KeyCode::LeftArrow, false);
  // Lets the key's ramp return to centre, so the next reading is the stick's alone.
  frames(3);
  Input::SimulateGamepadStick({0.8f, 0});
  frames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.8f);
  Input::SimulateGamepadStick({0, 0});
  frames(1);
  Input::virtualStick({-0.6f, 0});
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.6f);
}

TEST_F(InputTest, OverrideReplacesEveryOtherSourceAndUnknownAxesAreRefused) {
  Input::SimulateKey(KeyCode::D, true);
  Runtime::Step(1.0f / 60);
  Input::SetAxisOverride("Horizontal", -3);
  // D is still held and would give 1; the override wins and is clamped from -3.
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);
  Input::ClearAxisOverride("Horizontal");
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  EXPECT_THROW(Input::GetAxis("Mouse X"), InputError);
  // Axis names are case-sensitive, for the setter as well.
  EXPECT_THROW(Input::SetAxisOverride("horizontal", 1), InputError);
}

TEST_F(InputTest, DownAndUpLastOneFrameWhileHeldLasts) {
  Input::SimulateKey(KeyCode::Space, true);
  Input::SimulateMouseButton(0, true);
  Input::SimulateMousePosition({30, 40});
  Runtime::Step(1.0f / 60);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
  Runtime::Step(1.0f / 60);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::SimulateKey(KeyCode::Space, false);
  Input::SimulateMouseButton(0, false);
  Runtime::Step(1.0f / 60);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetMouseButton(3));  // no such button: false, not a crash
}

TEST_F(InputTest, TouchPhasesAndTheFirstFingerDrivesThePointer) {
  Input::SimulateTouch(7, TouchPhase::Began, {100, 100});
  Runtime::Step(1.0f / 60);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Input::SimulateTouch(8, TouchPhase::Began, {500, 500});  // a second finger leaves the pointer alone
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Input::touchCount(), 2);
  // GetTouch takes an index, not the finger id: index 0 is finger 7, which had no new event this
  // frame.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(100, 100));

  Input::SimulateTouch(7, TouchPhase::Moved, {110, 95});
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Measured from the previous position: 110 - 100 and 95 - 100.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -5));
  EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(110, 95));

  Input::SimulateTouch(7, TouchPhase::Ended, {110, 95});
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Input::touchCount(), 2);  // listed in the frame it lifted
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Runtime::Step(1.0f / 60);
  ASSERT_EQ(Input::touchCount(), 1);
  // With finger 7 gone, finger 8 moves down to index 0, and index 1 is out of range.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 8);
  EXPECT_THROW(Input::GetTouch(1), InputError);
  EXPECT_THROW(Input::GetTouch(-1), InputError);
}

}  // namespace
}  // namespace engine
