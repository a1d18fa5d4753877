// Shared by the shop, calendar and wheel tests: a store of their own, the overlay canvas
// with its floating message, the home sound player with the game's clips, and rewarded
// videos from the ad stand-in that are watched to the end (or closed early).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "support/data_dir.h"
#include "support/scoped_setting.h"
#include "support/level_fixture.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/ads/ads_manager.h"
#include "game/economy/game_data_base.h"
#include "game/ui/audio_home.h"
#include "game/ui/immortal_canvas.h"

namespace economy_testing {

class EconomyTest : public game_testing::LevelTest {
 protected:
  // The overlay canvas with its message label and coin display, and the sound player.
  void BuildScreens() {
    engine::GameObject& root = engine::GameObject::Create("ImmortalCanvas");
    root.SetActive(false);
    overlay = &root.AddComponent<ImmortalCanvas>();
    overlay->textInfo = engine::Ref<engine::Text>(&game_testing::NewText("TextInfo"));
    overlay->coinText = engine::Ref<engine::Text>(&game_testing::NewText("CoinText"));
    root.SetActive(true);

    engine::GameObject& audioObject = engine::GameObject::Create("AudioHome");
    AudioHome& audio = audioObject.AddComponent<AudioHome>();
    auto& source = audioObject.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    audio._audioSource_SFX = engine::Ref<engine::AudioSource>(&source);
    audio.clip_Button_Click = Clip("button_click");
    audio.clip_Buy_Car_Fail = Clip("buy_fail");
    audio.clip_Get_Reward = Clip("reward");
    engine::Audio::ClearPlayed();
  }

  static engine::AudioClipPtr Clip(const std::string& name) {
    return engine::AudioClip::Load(std::filesystem::path(ERRAND_ASSETS_DIR) / "sounds" / (name + ".wav"));
  }

  // The one-shots of the home sound player since the last call, by clip name.
  static std::vector<std::string> HomeSounds() {
    std::vector<std::string> names;
    for (const engine::PlayRecord& r : engine::Audio::played())
      if (r.oneShot && r.source == "AudioHome") names.push_back(r.clip);
    engine::Audio::ClearPlayed();
    return names;
  }

  // Rewarded videos of a second each, watched to the end unless `outcome` says
  // otherwise (the stand-in's "closed_early", "none"...); returns once one is available.
  void OfferVideos(const std::string& outcome = "watched") {
    if (!dataDir) {
      dataDir = std::make_unique<engine::testing::TempDataDir>();
      settings.push_back(
          std::make_unique<engine::testing::ScopedSetting>("sdk.ads.inventory", "Meadow:fill:0.3:mdw-2040"));
      settings.push_back(std::make_unique<engine::testing::ScopedSetting>("sdk.ads.video_seconds", "1"));
      settings.push_back(std::make_unique<engine::testing::ScopedSetting>("sdk.ads.outcome", outcome));
    }
    engine::Settings::Set("sdk.ads.outcome", outcome);
    AdsManager* ads = AdsManager::Instance();
    for (int i = 0; i < 40 && !ads->isVideoAvail; ++i) engine::Runtime::Step(0.05f);
    ASSERT_TRUE(ads->isVideoAvail);
  }
  // Whether a warning's text holds `part`.
  static bool Warned(const engine::Log::Capture& log, const std::string& part) {
    for (const engine::LogEntry& e : log.entries())
      if (e.level == engine::LogLevel::Warning && e.message.find(part) != std::string::npos) return true;
    return false;
  }
  // Long enough for a video to end and its reward to arrive.
  static void WatchVideo() {
    for (int i = 0; i < 40; ++i) engine::Runtime::Step(0.05f);
  }

  void TearDown() override {
    LevelTest::TearDown();
    while (!settings.empty()) settings.pop_back();  // the last set is put back first
    dataDir.reset();
  }

  // `overlay` (of the level fixture) is the canvas built here.

 private:
  std::unique_ptr<engine::testing::TempDataDir> dataDir;
  std::vector<std::unique_ptr<engine::testing::ScopedSetting>> settings;
};

}  // namespace economy_testing
