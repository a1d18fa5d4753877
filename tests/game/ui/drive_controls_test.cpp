// The driving controls chosen in the settings: the stick or the pedals, whose held pads
// drive the same axes as the stick.
#include <gtest/gtest.h>

#include "support/engine_test_fixture.h"
#include "support/scoped_setting.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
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
    DriveControls& choice = controls.AddComponent<DriveControls>();
    choice.Stick = engine::Ref<GameObject>(stick);
    choice.Pedals = engine::Ref<GameObject>(&pedals);
    controls.SetActive(true);
    engine::Runtime::Step(1.0f / 60);
    return choice;
  }
  GameObject* stick = nullptr;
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
    engine::Runtime::Step(1.0f / 60);
    EXPECT_EQ(engine::Input::GetAxis("Vertical"), 1);
    EXPECT_EQ(engine::Input::GetAxis("Horizontal"), 1);
    pads[3]->OnPointerUp(finger);
    pads[2]->OnPointerDown(finger);  // brake
    pads[0]->OnPointerDown(finger);  // left and right at once cancel
    engine::Runtime::Step(1.0f / 60);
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

}  // namespace
