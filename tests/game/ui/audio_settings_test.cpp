// The sound settings: the settings panel changes the volumes and the sound switch at
// once and keeps them in the settings file, so that a restart starts with them; a bad
// volume in the file stops the start with an error that names the key and the value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/engine_test_fixture.h"
#include "support/temp_dir.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/ui/text.h"
#include "game/misc/settings_panel.h"

namespace {

// Runs the settings through a file in a temporary directory. Start plays the part of launching the
// program, so a test can change values in a panel, call Start again and see what was kept.
class AudioSettingsTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    file_ = dir_ / "settings.json";
  }
  void TearDown() override {
    // Settings and audio are shared by the whole process, so both are put back here. The settings
    // go first because Init takes its volumes from them.
    engine::Settings::Load(std::nullopt);
    engine::Audio::Init(engine::AudioDevice::Null);
    EngineTest::TearDown();
  }

  // The start of a run: the settings file read, then the sound opened from it.
  void Start() {
    engine::Settings::Load(file_);
    engine::Audio::Init(engine::AudioDevice::Null);
  }

  SettingsPanel& Panel() {
    engine::GameObject& go = engine::GameObject::Create("Panel_Settings");
    auto& panel = go.AddComponent<SettingsPanel>();
    auto text = [](const char* name) {
      return engine::Ref<engine::Text>(&engine::GameObject::Create(name).AddComponent<engine::Text>());
    };
    panel.Text_Music_Volume = text("Music");
    panel.Text_Effects_Volume = text("Effects");
    panel.Text_Sound = text("Sound");
    panel.Text_Fps = text("Fps");
    // The texts are assigned after the component was added, so they are filled by this explicit
    // call.
    panel.Refresh();
    return panel;
  }

  // The temporary stream closes at the end of the statement, so the text is on disk before Start
  // reads it.
  void WriteSettings(const std::string& json) { std::ofstream(file_) << json; }

  engine::testing::TempDir dir_;
  std::filesystem::path file_;
};

TEST_F(AudioSettingsTest, ChangesApplyAtOnceAndAreKeptAcrossARestart) {
  Start();
  SettingsPanel& panel = Panel();
  EXPECT_EQ(panel.Text_Music_Volume->text, "100%");
  // Each press moves a volume by 10 points: three presses take the music from 100% to 70%. Twelve
  // presses down and one up leave the effects at 10%, which holds only if the volume stops at 0
  // and does not count on below it.
  for (int i = 0; i < 3; ++i) panel.Music_Volume_Down();
  for (int i = 0; i < 12; ++i) panel.Effects_Volume_Down();  // stops at 0
  panel.Effects_Volume_Up();
  panel.Toggle_Sound();
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume("music"), 0.7f);
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume("effects"), 0.1f);
  EXPECT_TRUE(engine::Audio::mute());
  EXPECT_EQ(panel.Text_Music_Volume->text, "70%");
  EXPECT_EQ(panel.Text_Effects_Volume->text, "10%");
  EXPECT_EQ(panel.Text_Sound->text, "OFF");

  engine::Runtime::Reset();
  // Overwrites the live volumes and mute with other values, so the ones found after Start can only
  // have come from the file.
  engine::Audio::groupVolume("music", 1);
  engine::Audio::groupVolume("effects", 1);
  engine::Audio::mute(false);
  Start();
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume("music"), 0.7f);
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume("effects"), 0.1f);
  EXPECT_TRUE(engine::Audio::mute());
  SettingsPanel& again = Panel();
  EXPECT_EQ(again.Text_Music_Volume->text, "70%");
  again.Toggle_Sound();
  EXPECT_FALSE(engine::Audio::mute());
}

TEST_F(AudioSettingsTest, ABadVolumeStopsTheStartNamingTheKeyAndTheValue) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"audio.music_volume": "loud"})", "setting 'audio.music_volume': expected a number, got \"loud\""},
      {R"({"audio.effects_volume": 1.5})",
       "setting 'audio.effects_volume': expected a volume from 0 to 1, got \"1.5\""},
      {R"({"audio.music_volume": -0.2})", "setting 'audio.music_volume': expected a volume from 0 to 1, got \"-0.2\""},
      {R"({"audio.mute": "maybe"})", "setting 'audio.mute': expected true or false, got \"maybe\""},
  };
  // Each case replaces the file. The message begins with the file's path, and the value is quoted
  // even where the JSON holds a number, as in "1.5". A start that throws nothing is reported as a
  // failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    WriteSettings(c.json);
    try {
      Start();
      ADD_FAILURE() << "the start went on";
    } catch (const engine::SettingsError& e) {
      EXPECT_EQ(std::string(e.what()), file_.string() + ": " + c.message);
    }
  }
}

TEST_F(AudioSettingsTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheChangeStillApplies) {
  Start();
  // A directory already has the name the save would write to, so opening it as a file fails. The
  // volume must still drop from 1 to 0.9, and the error must name the settings file, not the
  // temporary one.
  std::filesystem::create_directories(file_.string() + ".tmp");  // the save's temporary file cannot be made
  SettingsPanel& panel = Panel();
  engine::Log::Capture log;
  panel.Music_Volume_Down();
  EXPECT_FLOAT_EQ(engine::Audio::groupVolume("music"), 0.9f);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "settings: " + file_.string() + ": cannot write the settings file"));
}

}  // namespace
