// The frame-rate overlay of every scene: hidden until F3 or the settings panel shows it,
// and the choice kept in the settings file for the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/engine_test_fixture.h"
#include "support/temp_dir.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/settings.h"
#include "engine/input/input.h"
#include "engine/ui/gui.h"
#include "game/misc/frame_rate_overlay.h"
#include "game/misc/settings_panel.h"

namespace {

class FrameRateOverlayTest : public engine::testing::EngineTest {
 protected:
  void TearDown() override {
    engine::Settings::Load(std::nullopt);
    EngineTest::TearDown();
  }

  // A run starting: the settings read and a scene with its overlay.
  void Start() {
    engine::Runtime::Reset();
    engine::Settings::Load(dir_ / "settings.json");
    engine::GameObject::Create("Frame Rate").AddComponent<FrameRateOverlay>();
    engine::Runtime::Step(1.0f / 60);
  }
  static void PressF3() {
    engine::Input::SimulateKey(engine::KeyCode::F3, true);
    engine::Runtime::Step(1.0f / 60);
    engine::Input::SimulateKey(engine::KeyCode::F3, false);
    engine::Runtime::Step(1.0f / 60);
  }
  static bool Shown() { return !engine::GUI::labels().empty(); }

  engine::testing::TempDir dir_;
};

TEST_F(FrameRateOverlayTest, F3AndTheSettingsPanelShowAndHideItAndTheChoiceIsKept) {
  Start();
  EXPECT_FALSE(Shown());
  PressF3();
  EXPECT_TRUE(Shown());

  Start();  // the next run
  EXPECT_TRUE(Shown());
  SettingsPanel& panel = engine::GameObject::Create("Panel_Settings").AddComponent<SettingsPanel>();
  panel.Toggle_Fps();
  engine::Runtime::Step(1.0f / 60);
  EXPECT_FALSE(Shown());

  Start();
  EXPECT_FALSE(Shown());
  PressF3();
  PressF3();
  EXPECT_FALSE(Shown());
}

// A bad value stops the start as any other setting's does, naming the file and the key.
TEST_F(FrameRateOverlayTest, ABadSettingStopsTheStartNamingTheFileAndTheKey) {
  const auto file = dir_ / "settings.json";
  std::ofstream(file) << R"({"display.show_fps": "sometimes"})";
  try {
    engine::Settings::Load(file);
    ADD_FAILURE() << "the start went on";
  } catch (const engine::SettingsError& e) {
    EXPECT_EQ(std::string(e.what()),
              file.string() + ": setting 'display.show_fps': expected true or false, got \"sometimes\"");
  }
}

}  // namespace
