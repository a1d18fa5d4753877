// The two sound players over the null audio device, which records every sound started:
// one-shots on the effects source (silent while it is disabled, overlapping in a frame),
// the engine start and its loop one real second later, and the music switches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/engine_test_fixture.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "game/ui/audio_home.h"
#include "game/ui/audio_manager.h"

namespace {

// The bare file name serves as the clip's name in the play records too, which is why the tests can
// compare records with the same strings that they load.
engine::AudioClipPtr Clip(const std::string& name) {
  return engine::AudioClip::Load(std::string(ERRAND_ASSETS_DIR) + "/sounds/" + name + ".wav");
}

// The child object's name is what a play record carries as its source, so the names given in SetUp
// must differ between the two players. playOnAwake is off so that a source does not start by
// itself and add a record that no test asked for.
engine::AudioSource& Source(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& go = engine::GameObject::Create(name);
  go.transform().SetParent(&parent.transform(), false);
  auto& source = go.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  return source;
}

// What a source started since the last ClearPlayed: clip names, one-shots or not.
std::vector<std::string> Played(const std::string& source, bool oneShots) {
  // Keeps the order in which the sounds were started and keeps repeats, so a test can check a
  // whole sequence. One-shots and sounds played as the source's own clip are told apart by the
  // flag, and one call returns one kind.
  std::vector<std::string> clips;
  for (const engine::PlayRecord& r : engine::Audio::played())
    if (r.source == source && r.oneShot == oneShots) clips.push_back(r.clip);
  return clips;
}

// Builds a gameplay player and a home player, each with its own sources and real clips. Tests call
// a player, step the runtime if a delay is involved, then read the record through Played. That
// record is shared by the whole audio system, so tests that go through several cases clear it
// before each one.
class AudioPlayersTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject& go = engine::GameObject::Create("AudioManager");
    game = &go.AddComponent<AudioManager>();
    game->Audio_Source_SFX = engine::Ref<engine::AudioSource>(&Source(go, "SFX"));
    game->Audio_Source_Background_Music = engine::Ref<engine::AudioSource>(&Source(go, "Music"));
    game->Audio_Source_Car = engine::Ref<engine::AudioSource>(&Source(go, "Car"));
    game->Do_Dung_Vi_Tri_Clip = Clip("quest_chime");
    game->Hoan_Thanh_Level_Clip = Clip("level_complete");
    game->Nhan_Va_Giao_Clip = Clip("hand_over");
    game->Va_Cham_Clip = Clip("crash");
    game->Mo_Xe = Clip("engine_start");
    game->Xe_Chay_Clip = Clip("engine_loop");
    game->Collect_Coin_Clip = Clip("coin");
    game->clip_Background_Music_GamePlay = Clip("music_gameplay");

    engine::GameObject& homeObject = engine::GameObject::Create("AudioHome");
    home = &homeObject.AddComponent<AudioHome>();
    home->_audioSource_SFX = engine::Ref<engine::AudioSource>(&Source(homeObject, "Home SFX"));
    home->_audioSource_Background = engine::Ref<engine::AudioSource>(&Source(homeObject, "Home Music"));
    home->clip_Button_Click = Clip("button_click");
    home->clip_Button_Arrow_Choose_Car_Click = Clip("arrow_click");
    home->clip_Buy_Car_Success = Clip("buy_success");
    home->clip_Buy_Car_Fail = Clip("buy_fail");
    home->clip_Get_Reward = Clip("reward");
    home->clip_Background_Music_For_Scene_Home = Clip("music_home");
    // One frame lets the new components start, and clearing afterwards gives each test an empty
    // record.
    engine::Runtime::Step(1.0f / 60);
    engine::Audio::ClearPlayed();
  }

  AudioManager* game = nullptr;
  AudioHome* home = nullptr;
};

// One row for both players: play receives the two of them and uses the one that home names, so a
// single loop can run the whole table.
struct OneShot {
  const char* name;
  bool home;  // the home player, else the gameplay player
  std::function<void(AudioManager&, AudioHome&)> play;
  const char* clip;
};

// Also used by the test of players without sources, so a row added here is tried there as well.
const OneShot kOneShots[] = {
    {"quest", false, [](AudioManager& a, AudioHome&) { a.Play_Do_Dung_Vi_Tri_Clip(); }, "quest_chime"},
    {"level", false, [](AudioManager& a, AudioHome&) { a.Play_Hoan_Thanh_Level_Clip(); }, "level_complete"},
    {"hand-over", false, [](AudioManager& a, AudioHome&) { a.Play_Nhan_Va_Giao_Clip(); }, "hand_over"},
    {"crash", false, [](AudioManager& a, AudioHome&) { a.Play_Va_Cham_Clip(); }, "crash"},
    {"coin", false, [](AudioManager& a, AudioHome&) { a.Play_Collect_Coin_Clip(); }, "coin"},
    {"engine start", false, [](AudioManager& a, AudioHome&) { a.Play_Mo_Xe_Clip(); }, "engine_start"},
    {"click", true, [](AudioManager&, AudioHome& h) { h.OnPlaySoundButtonClick(); }, "button_click"},
    {"arrow", true, [](AudioManager&, AudioHome& h) { h.OnPlaySoundButtonArrowChooseCar(); }, "arrow_click"},
    {"bought", true, [](AudioManager&, AudioHome& h) { h.OnPlaySoundBuyCarSuccess(); }, "buy_success"},
    {"refused", true, [](AudioManager&, AudioHome& h) { h.OnPlaySoundBuyCarFail(); }, "buy_fail"},
    {"reward", true, [](AudioManager&, AudioHome& h) { h.OnPlaySoundGetReward(); }, "reward"},
};

TEST_F(AudioPlayersTest, EachOneShotPlaysItsClipOnTheEffectsSourceAndNothingWhileItIsDisabled) {
  for (const OneShot& c : kOneShots) {
    SCOPED_TRACE(c.name);
    const std::string sfx = c.home ? "Home SFX" : "SFX";
    engine::AudioSource& source = c.home ? *home->_audioSource_SFX : *game->Audio_Source_SFX;
    engine::Audio::ClearPlayed();
    c.play(*game, *home);
    EXPECT_EQ(Played(sfx, true), std::vector<std::string>{c.clip});

    // The same call on a disabled source must leave no record. The source is enabled again
    // afterwards because the following rows share it.
    source.enabled(false);
    engine::Audio::ClearPlayed();
    c.play(*game, *home);
    EXPECT_TRUE(Played(sfx, true).empty());
    source.enabled(true);
  }
}

TEST_F(AudioPlayersTest, OneShotsInTheSameFrameAllPlay) {
  game->Play_Va_Cham_Clip();
  game->Play_Collect_Coin_Clip();
  game->Play_Collect_Coin_Clip();
  home->OnPlaySoundButtonClick();
  home->OnPlaySoundButtonClick();
  // The coin sound appears twice: a second request in the same frame is neither dropped nor merged
  // with the first.
  EXPECT_EQ(Played("SFX", true), (std::vector<std::string>{"crash", "coin", "coin"}));
  EXPECT_EQ(Played("Home SFX", true), (std::vector<std::string>{"button_click", "button_click"}));
  engine::Runtime::Step(0.05f);  // shorter than each clip: all still sound
  EXPECT_TRUE(game->Audio_Source_SFX->isPlaying());
}

TEST_F(AudioPlayersTest, TheEngineLoopFollowsTheStartOneRealSecondLaterWhateverTheTimeScale) {
  // Scale 0 is the paused game, where a delay counted in scaled time would never end. Scale 2
  // would halve such a delay.
  for (float scale : {1.0f, 0.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    engine::Time::timeScale(scale);
    engine::Audio::ClearPlayed();
    game->Play_Mo_Xe_Clip();
    const double started = engine::Time::realtimeSinceStartup();
    // Steps until the loop appears, but gives up after three real seconds, so a loop that never
    // starts fails the checks below instead of hanging the test.
    while (Played("Car", false).empty() && engine::Time::realtimeSinceStartup() - started < 3)
      engine::Runtime::Step(1.0f / 60);
    const double waited = engine::Time::realtimeSinceStartup() - started;
    // The loop can only begin on a frame, so the wait may be off by up to one and a half frames,
    // 0.025 s.
    EXPECT_NEAR(waited, AudioManager::kEngineLoopDelay, 1.5 / 60);
    EXPECT_EQ(Played("SFX", true), std::vector<std::string>{"engine_start"});
    ASSERT_EQ(Played("Car", false), std::vector<std::string>{"engine_loop"});
    EXPECT_TRUE(engine::Audio::played().back().loop);
    // Silences the loop so that the next scale begins without one running.
    game->Audio_Source_Car->Stop();
  }
  // The time scale is static and would otherwise stay at 2 for the tests that follow.
  engine::Time::timeScale(1);
}

// The second start comes 0.5 s after the first, before the first loop is due at 1 s. Another 2.5 s
// then covers both due times, 1 s and 1.5 s, so a player that kept both waits would show two
// loops.
TEST_F(AudioPlayersTest, ASecondEngineStartBeforeTheLoopGivesOneLoop) {
  game->Play_Mo_Xe_Clip();
  engine::Runtime::StepFrames(30, 1.0f / 60);
  game->Play_Mo_Xe_Clip();
  engine::Runtime::StepFrames(150, 1.0f / 60);
  EXPECT_EQ(Played("Car", false).size(), 1u);
}

// Waits 1.5 s each time, past the one-second delay. The second half shows that switching the
// source on again is enough to bring the loop back, so the silence before came from the switch.
TEST_F(AudioPlayersTest, AnEngineSourceSwitchedOffStaysSilent) {
  game->Disable_Audio_CAR();
  game->Play_Mo_Xe_Clip();
  engine::Runtime::StepFrames(90, 1.0f / 60);
  EXPECT_TRUE(Played("Car", false).empty());
  EXPECT_FALSE(game->Audio_Source_Car->isPlaying());
  game->Enable_Audio_CAR();
  game->Play_Mo_Xe_Clip();
  engine::Runtime::StepFrames(90, 1.0f / 60);
  EXPECT_EQ(Played("Car", false), std::vector<std::string>{"engine_loop"});
}

// Despite their names, switching the music off and on again leaves it as it was: music that was
// playing still plays, without a new start in the record, and music that was not started stays
// silent.
TEST_F(AudioPlayersTest, TheGameplayMusicSwitchesChangeNothing) {
  engine::AudioSource& music = *game->Audio_Source_Background_Music;
  struct Case {
    const char* name;
    bool playing;
  } cases[] = {{"music playing", true}, {"music not started", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    music.Stop();
    if (c.playing) game->Play_Background_Music_GamePlay();
    engine::Audio::ClearPlayed();
    game->Disable_Audio_Background_Music();
    engine::Runtime::Step(1.0f / 60);
    game->Enable_Audio_Background_Music();
    engine::Runtime::Step(1.0f / 60);
    EXPECT_TRUE(music.enabled());
    EXPECT_EQ(music.isPlaying(), c.playing);
    EXPECT_TRUE(engine::Audio::played().empty());
  }
}

// Each player's music: enabled even when switched off before, looping from the start; the
// home music is cleared and switched off when the gameplay scene is about to open.
TEST_F(AudioPlayersTest, MusicStartsOnItsSourceLoopingAndTheHomeMusicStops) {
  struct Case {
    const char* name;
    engine::AudioSource* source;
    std::function<void()> play;
    const char* clip;
  } cases[] = {{"gameplay", game->Audio_Source_Background_Music.get(), [&] { game->Play_Background_Music_GamePlay(); },
                "music_gameplay"},
               {"home", home->_audioSource_Background.get(), [&] { home->OnPlayBackgroundMusicHome(); }, "music_home"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Switched off first, so that starting the music has to enable the source itself.
    c.source->enabled(false);
    engine::Audio::ClearPlayed();
    c.play();
    EXPECT_TRUE(c.source->enabled());
    EXPECT_EQ(Played(c.source->gameObject().name(), false), std::vector<std::string>{c.clip});
    EXPECT_TRUE(engine::Audio::played().back().loop);
  }
  home->OnDisableBackgroundMusicHome();
  EXPECT_FALSE(home->_audioSource_Background->enabled());
  // The clip is dropped as well as the source disabled, so enabling the source again would have
  // nothing to play.
  EXPECT_EQ(home->_audioSource_Background->clip, nullptr);
  EXPECT_FALSE(home->_audioSource_Background->isPlaying());
}

TEST_F(AudioPlayersTest, PlayersWithoutSourcesOrClipsDoNothing) {
  engine::GameObject& go = engine::GameObject::Create("Bare");
  AudioManager& bareGame = go.AddComponent<AudioManager>();
  AudioHome& bareHome = go.AddComponent<AudioHome>();
  for (const OneShot& c : kOneShots) c.play(bareGame, bareHome);
  bareGame.Play_Background_Music_GamePlay();
  bareHome.OnPlayBackgroundMusicHome();
  bareHome.OnDisableBackgroundMusicHome();
  bareGame.Disable_Audio_SFX();
  engine::Runtime::StepFrames(90, 1.0f / 60);
  EXPECT_TRUE(engine::Audio::played().empty());
}

}  // namespace
