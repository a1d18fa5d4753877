// The overlay's daily reward and wheel sound in the gameplay scene: their button,
// reward and refusal sounds play through the scene's own AudioHome.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/active_registry.h"
#include "game/ui/audio_home.h"
#include "overlay_fixture.h"

namespace city_testing {
namespace {

// Keeps the order of play and any repeats, so a caller can compare the whole list; looped or plain
// plays and other sources are left out.
std::vector<std::string> OneShotsOn(const std::string& source) {
  std::vector<std::string> clips;
  for (const engine::PlayRecord& r : engine::Audio::played())
    if (r.source == source && r.oneShot) clips.push_back(r.clip);
  return clips;
}

TEST_F(OverlayTest, TheDailyRewardAndTheWheelSoundInTheGameplayScene) {
  struct Case {
    const char* what;
    std::function<void()> play;
    std::vector<std::string> sounds;
  } cases[] = {
      {"a claimed day",
       [this] {
         canvas->ShowDailyReward();
         Press("Button_Claim_Daily_Reward");
         Press("Button_Claim_Daily_Reward_Main");
       },
       {"reward", "button_click"}},
      {"a refused coin spin",
       [this] {
         canvas->ShowLuckySpin();
         Press("Button_Coin_Spin");  // no coins
       },
       {"buy_fail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new world, so the canvas found in SetUp is looked up again; the
    // lambdas reach it through this and would otherwise press buttons on the earlier overlay.
    Fresh();
    LoadGamePlay(1);
    engine::Runtime::Step(0.02f);
    canvas = ImmortalCanvas::Instance();
    // Cleared after the load and its first frame, because the list is compared exactly and must
    // hold just what the case's presses cause.
    engine::Audio::ClearPlayed();
    c.play();
    engine::Runtime::Step(0.02f);
    EXPECT_EQ(OneShotsOn("SFX"), c.sounds);
    const std::vector<AudioHome*> players = engine::FindObjectsOfType<AudioHome>();
    // Must hold before players[0] is read.
    ASSERT_EQ(players.size(), 1u) << "the scene's own, none made on demand";
    EXPECT_EQ(players[0]->gameObject().scene(), &engine::SceneManager::GetActiveScene());
  }
}

}  // namespace
}  // namespace city_testing
