#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine_test_fixture.h"
#include "support/temp_dir.h"
#include "support/wav_file.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mix_render.h"
#include "engine/audio/mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AudioTest : public testing::EngineTest {
 protected:
  // Only the lengths matter to the tests, so the files hold silence: half a second and a quarter.
  void SetUp() override {
    EngineTest::SetUp();
    testing::WriteSilentWav(dir_ / "coin.wav", 0.5f);
    testing::WriteSilentWav(dir_ / "crash.wav", 0.25f);
  }
  AudioSource& Source(const std::string& name) {
    AudioSource& s = GameObject::Create(name).AddComponent<AudioSource>();
    // Keeps Audio::played() down to the sounds a test starts itself.
    s.playOnAwake = false;
    return s;
  }
  testing::TempDir dir_;
};

TEST_F(AudioTest, TwoOneShotsInOneFrameBothPlayAndOverlap) {
  auto coin = AudioClip::Load(dir_ / "coin.wav"), crash = AudioClip::Load(dir_ / "crash.wav");
  EXPECT_NEAR(coin->length(), 0.5f, 1e-3f);  // from the header: not decoded until played
  EXPECT_FALSE(coin->decoded());
  AudioSource& sfx = Source("SFX");
  sfx.volume = 0.5f;
  Runtime::Step(1.0f / 60);
  sfx.PlayOneShot(coin);
  sfx.PlayOneShot(crash, 0.5f);
  EXPECT_TRUE(coin->decoded());
  ASSERT_EQ(Audio::played().size(), 2u);
  EXPECT_EQ(Audio::played()[0].clip, "coin");
  EXPECT_EQ(Audio::played()[1].clip, "crash");
  EXPECT_EQ(Audio::played()[1].source, "SFX");
  EXPECT_FLOAT_EQ(Audio::played()[1].volume, 0.25f);
  EXPECT_TRUE(Audio::played()[0].oneShot);
  EXPECT_TRUE(sfx.isPlaying());
  Runtime::StepFrames(20, 1.0f / 60);  // the shorter has ended, the longer plays on
  EXPECT_TRUE(sfx.isPlaying());
  Runtime::StepFrames(12, 1.0f / 60);
  EXPECT_FALSE(sfx.isPlaying());
}

// A level's restart loads its sounds again: the samples decoded for the clip before are
// played again, unless the file changed since.
TEST_F(AudioTest, DecodedSamplesAreKeptForTheNextLoadOfTheSameFile) {
  testing::WriteToneWav(dir_ / "tone.wav", 0.2f, 0.5f);
  const void* first = nullptr;
  {
    auto clip = AudioClip::Load(dir_ / "tone.wav");
    first = clip->samples();
    ASSERT_NE(first, nullptr);
  }
  auto again = AudioClip::Load(dir_ / "tone.wav");
  EXPECT_FALSE(again->decoded());
  EXPECT_EQ(again->samples(), first);
  const float loud = again->peak();
  again.reset();
  testing::WriteToneWav(dir_ / "tone.wav", 0.2f, 0.25f);  // the same length, quieter
  auto changed = AudioClip::Load(dir_ / "tone.wav");
  EXPECT_NEAR(changed->peak(), loud / 2, 0.05f);
}

// Loud sounds stacked at once share the headroom: the mix, rendered from the mixer's
// log, stays under the ceiling with nothing clipped, and once they end the gain comes
// back and a sound alone plays at its own level.
TEST_F(AudioTest, StackedSoundsShareTheHeadroomAndNeverClip) {
  testing::WriteToneWav(dir_ / "bang.wav", 0.3f, 0.8f);
  testing::WriteToneWav(dir_ / "hum.wav", 1.0f, 0.5f);
  auto bang = AudioClip::Load(dir_ / "bang.wav"), hum = AudioClip::Load(dir_ / "hum.wav");
  // Peaks as the output plays them: resampled to its rate, the square wave rings a little.
  EXPECT_GE(bang->peak(), 0.8f);
  EXPECT_LT(bang->peak(), 1.0f);
  AudioSource& music = Source("Music");
  music.clip = hum;
  music.loop = true;
  AudioSource& sfx = Source("SFX");
  Runtime::Step(1.0f / 60);
  Mixer::Record(true);
  const double from = Time::realtimeSinceStartup();
  music.Play();
  EXPECT_FLOAT_EQ(Mixer::gain(), 1);  // one quiet voice is left alone
  for (int i = 0; i < 4; ++i) sfx.PlayOneShot(bang);
  EXPECT_NEAR(Mixer::gain(), Mixer::kCeiling / (hum->peak() + 4 * bang->peak()), 0.01f);
  Runtime::StepFrames(60, 1.0f / 60);  // the bangs are over; the gain is coming back
  Runtime::StepFrames(60, 1.0f / 60);
  EXPECT_FLOAT_EQ(Mixer::gain(), 1);
  const MixReport stacked = RenderMix(Mixer::log(), from, from + 0.3);
  EXPECT_EQ(stacked.clipped, 0);
  EXPECT_LE(stacked.peak, Mixer::kCeiling);
  EXPECT_GT(stacked.peak, hum->peak());
  const MixReport after = RenderMix(Mixer::log(), from + 1.5, from + 2);
  EXPECT_NEAR(after.peak, hum->peak(), 0.01f);  // the music alone, at its own level again
  Mixer::Record(false);
}

TEST_F(AudioTest, ADisabledOrInactiveSourcePlaysNothing) {
  auto coin = AudioClip::Load(dir_ / "coin.wav");
  AudioSource& disabled = Source("disabled");
  disabled.clip = coin;
  disabled.enabled(false);
  AudioSource& inactive = Source("inactive");
  inactive.clip = coin;
  inactive.gameObject().SetActive(false);
  for (AudioSource* s : {&disabled, &inactive}) {
    s->Play();
    s->PlayOneShot(coin);
    EXPECT_FALSE(s->isPlaying());
  }
  EXPECT_TRUE(Audio::played().empty());

  // Switching a playing source off silences it; switching it on again plays on awake.
  AudioSource& music = Source("music");
  music.clip = coin;
  music.loop = true;
  music.Play();
  EXPECT_TRUE(music.isPlaying());
  music.enabled(false);
  EXPECT_FALSE(music.isPlaying());
  // Set while the source is off, so that the start comes from enabling it.
  music.playOnAwake = true;
  music.enabled(true);
  EXPECT_TRUE(music.isPlaying());
  Runtime::StepFrames(120, 1.0f / 60);
  EXPECT_TRUE(music.isPlaying());  // looping
  // One entry from Play() and one from switching on again. The 120 frames run through the
  // half-second clip about four times, and the repeats add no entries.
  EXPECT_EQ(Audio::played().size(), 2u);
  EXPECT_TRUE(Audio::played().back().loop);
}

TEST_F(AudioTest, GroupAndMasterVolumesScaleWhatStarts) {
  auto coin = AudioClip::Load(dir_ / "coin.wav");
  AudioSource& music = Source("music");
  music.mixerGroup = "music";
  AudioSource& sfx = Source("sfx");
  Audio::groupVolume("music", 0.5f);
  Audio::masterVolume(0.5f);
  music.PlayOneShot(coin);
  sfx.PlayOneShot(coin);
  Audio::mute(true);
  sfx.PlayOneShot(coin);
  // Set back ahead of the ASSERT, which leaves the test at once when it fails. The volumes checked
  // below are those recorded at each start, so this does not alter them.
  Audio::mute(false);
  Audio::groupVolume("music", 1);
  Audio::masterVolume(1);
  ASSERT_EQ(Audio::played().size(), 3u);
  // The first passes through group and master, 0.5 x 0.5; the second has no group set and takes
  // the master's 0.5 alone; the muted one is still listed, at volume 0.
  EXPECT_FLOAT_EQ(Audio::played()[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(Audio::played()[1].volume, 0.5f);
  EXPECT_FLOAT_EQ(Audio::played()[2].volume, 0);
}

TEST_F(AudioTest, ClipLoadErrorsNameTheFileAndTheFault) {
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  };
  struct Case {
    fs::path file;
    std::string reason;
  } cases[] = {
      {dir_ / "missing.wav", "file not found"},
      {write("song.mp3", "ID3"), "unsupported format '.mp3'"},
      {write("text.wav", "hello, not a sound"), "not a WAV file"},
      {write("text.ogg", "hello"), "not an OGG file"},
      {write("cut.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)), "cannot decode"},
      // Whole headers that still say no sound: refused at load, though decoded later.
      {write("mute.wav", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\1\0\0\0\x44\xac\0\0\x88\x58\1\0\2\0\x10\0", 36)),
       "describes no sound"},
      {write("bare.wav", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x44\xac\0\0\x88\x58\1\0\2\0\x10\0", 36)),
       "no data chunk"},
      {write("cut.ogg", std::string("OggS\0\x02\0\0", 8)), "cannot decode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    try {
      AudioClip::Load(c.file);
      ADD_FAILURE() << "loaded";
    } catch (const AudioError& e) {
      EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
