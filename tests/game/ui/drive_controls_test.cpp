// The driving controls chosen in the settings: the stick or the pedals, whose held pads
// drive the same axes as the stick.
#include <gtest/gtest.h>

#include "support/engine_test_fixture.h"
#include "support/data_dir.h"
#include "support/scoped_setting.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/ui/drive_controls.h"

namespace {

using engine::GameObject;
using engine::testing::ScopedSetting;

class DriveControlsTest : public engine::testing::EngineTest {
 protected:
  // The HUD's controls: a stick, and the pedals' pads (left, right, brake, gas).
  DriveControls& Build() {
    GameObject& controls = GameObject::Create("Controls");
    controls.SetActive(false);
    stick = &GameObject::Create("Joystick");
    stick->transform().SetParent(&controls.transform());
    GameObject& pedals = GameObject::Create("Pedals");
    pedals.transform().SetParent(&controls.transform());
    pedals.SetActive(false);
    const engine::Vector2 pushes[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      GameObject& pad = GameObject::Create("Pad");
      pad.transform().SetParent(&pedals.transform());
      pads[i] = &pad.AddComponent<DrivePad>();
      pads[i]->push = pushes[i];
    }
    hint = &GameObject::Create("Hint_Drive");
    hint->transform().SetParent(&controls.transform());
    DriveControls& choice = controls.AddComponent<DriveControls>();
    choice.Hint = engine::Ref<GameObject>(hint);
    choice.Stick = engine::Ref<GameObject>(stick);
    choice.Pedals = engine::Ref<GameObject>(&pedals);
    controls.SetActive(true);
    engine::Runtime::Step(1.0f / 60);
    return choice;
  }
  static void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) engine::Runtime::Step(1.0f / 60);
  }
  GameObject* stick = nullptr;
  GameObject* hint = nullptr;
  DrivePad* pads[4] = {};
  engine::PointerEventData finger;
};

TEST_F(DriveControlsTest, ThePedalsHeldTogetherDriveTheAxesAndTheStickIsTheDefault) {
  {
    ScopedSetting pedals(DriveControls::kSetting, "pedals");
    DriveControls& choice = Build();
    EXPECT_FALSE(stick->activeSelf());
    EXPECT_TRUE(choice.Pedals->activeSelf());
    pads[3]->OnPointerDown(finger);  // gas
    pads[1]->OnPointerDown(finger);  // and right, with another finger
    Run(0.3f);                       // the steering reaches full lock
    EXPECT_EQ(engine::Input::GetAxis("Vertical"), 1);
    EXPECT_EQ(engine::Input::GetAxis("Horizontal"), 1);
    pads[3]->OnPointerUp(finger);
    pads[2]->OnPointerDown(finger);  // brake
    pads[0]->OnPointerDown(finger);  // left and right at once cancel: the wheels straighten
    Run(0.1f);
    EXPECT_EQ(engine::Input::GetAxis("Vertical"), -1);
    EXPECT_EQ(engine::Input::GetAxis("Horizontal"), 0);
    for (DrivePad* pad : pads) pad->OnPointerUp(finger);
    engine::Runtime::Step(1.0f / 60);
    EXPECT_EQ(engine::Input::GetAxis("Vertical"), 0);
  }
  for (const char* value : {"stick", "wheel"}) {
    SCOPED_TRACE(value);
    engine::Runtime::Reset();
    ScopedSetting chosen(DriveControls::kSetting, value);
    DriveControls& choice = Build();
    EXPECT_TRUE(stick->activeSelf());
    EXPECT_FALSE(choice.Pedals->activeSelf());
  }
}

// A steering pad's tap turns the wheels a little, a held one reaches full lock; letting
// go straightens them at once, and the other pad steers from straight.
TEST_F(DriveControlsTest, ASteeringPadTappedTurnsALittleAndHeldTurnsFully) {
  ScopedSetting pedals(DriveControls::kSetting, "pedals");
  Build();
  struct Case {
    const char* name;
    int pad;  // 0 left, 1 right
    float held;
    float low, high;  // the steering read at the end of the hold
  } cases[] = {
      {"a tap of a tenth of a second", 1, 0.1f, 0.12f, 0.2f},
      {"held a quarter of a second", 1, 0.25f, 0.95f, 1},
      {"left, tapped", 0, 0.1f, -0.2f, -0.12f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pads[c.pad]->OnPointerDown(finger);
    Run(c.held);
    const float steer = engine::Input::GetAxis("Horizontal");
    EXPECT_GE(steer, c.low);
    EXPECT_LE(steer, c.high);
    pads[c.pad]->OnPointerUp(finger);
    Run(0.1f);
    EXPECT_EQ(engine::Input::GetAxis("Horizontal"), 0);
  }
  // Full right, then left: from straight, not through a slow swing.
  pads[1]->OnPointerDown(finger);
  Run(0.3f);
  pads[1]->OnPointerUp(finger);
  pads[0]->OnPointerDown(finger);
  Run(1.0f / 60);
  EXPECT_LT(engine::Input::GetAxis("Horizontal"), 0);
  EXPECT_GT(engine::Input::GetAxis("Horizontal"), -0.01f);
}

// The driving hint shows in the first level played with each set, and not again.
TEST_F(DriveControlsTest, TheHintShowsInTheFirstLevelWithEachSetOnly) {
  engine::testing::TempDataDir dataDir;
  const struct {
    const char* set;
    bool shown;
  } levels[] = {{"stick", true}, {"stick", false}, {"pedals", true}, {"stick", false}, {"pedals", false}};
  for (const auto& level : levels) {
    SCOPED_TRACE(level.set);
    engine::Runtime::Reset();  // a new level: the store opened again
    engine::Prefs::Open(dataDir.path() / "prefs.sqlite3");
    ScopedSetting chosen(DriveControls::kSetting, level.set);
    Build();
    EXPECT_EQ(hint->activeSelf(), level.shown);
  }
}

}  // namespace
