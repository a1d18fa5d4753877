// The generator's sounds: valid 16-bit WAV files the engine can load, loud enough and
// never clipped, one-shots that start and end in silence, loops that join end to start
// without a click, and committed files that match what the generator makes now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tools/sound-gen/sounds.h"
#include "tools/sound-gen/wav.h"

namespace {

using namespace sound_gen;

std::vector<std::int16_t> Decoded(const Clip& clip) { return DecodeWav(EncodeWav(clip.samples, kRate)).samples; }

// The sample-to-sample jumps of a signal, sorted.
std::vector<int> Steps(const std::vector<std::int16_t>& s) {
  std::vector<int> steps;
  for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  std::sort(steps.begin(), steps.end());
  return steps;
}

TEST(SoundGenTest, EverySoundIsAValidFileOfReasonableLengthAndLevel) {
  struct Length {
    const char* name;
    double min, max;  // seconds
  } lengths[] = {{"engine_loop", 1, 1}, {"engine_start", 1, 1}, {"music_gameplay", 8, 8}, {"music_home", 8, 8}};
  for (const Recipe& recipe : Recipes()) {
    SCOPED_TRACE(recipe.name);
    const Clip clip = Render(recipe);
    const Wav wav = DecodeWav(EncodeWav(clip.samples, kRate));
    EXPECT_EQ(wav.rate, kRate);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bitsPerSample, 16);
    ASSERT_EQ(wav.samples.size(), clip.samples.size());
    const double seconds = double(wav.samples.size()) / kRate;
    double min = 0.03, max = 2.5;
    for (const Length& l : lengths)
      if (clip.name == l.name) min = l.min, max = l.max;
    EXPECT_GE(seconds, min - 1e-3);
    EXPECT_LE(seconds, max + 1e-3);
    int peak = 0;
    for (std::int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 32767 * 0.5);  // loud enough
    EXPECT_LT(peak, 32767);        // never clipped
    if (!clip.loop) {
      EXPECT_LT(std::abs(wav.samples.front()), 100);
      EXPECT_LT(std::abs(wav.samples.back()), 100);
    }
  }
}

// The jump from the last sample back to the first is no bigger than the jumps the loop
// makes inside itself.
TEST(SoundGenTest, LoopsJoinEndToStartWithoutAClick) {
  int loops = 0;
  for (const Recipe& recipe : Recipes()) {
    if (!recipe.loop) continue;
    ++loops;
    SCOPED_TRACE(recipe.name);
    const std::vector<std::int16_t> s = Decoded(Render(recipe));
    const std::vector<int> steps = Steps(s);
    const int typical = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(s.front() - s.back()), typical);
  }
  EXPECT_EQ(loops, 3);  // the engine and the two music tracks
}

// The same check catches a loop cut at the wrong place.
TEST(SoundGenTest, TheJoinCheckSeesAClickInACutLoop) {
  Track tone(1.0, true);
  tone.Add(Note(Wave::Sine, 440.25, 1.0, {0, 0, 1, 0}), std::size_t{0}, 0.8f);  // a quarter cycle over
  Clip cut{"cut", true, tone.samples()};
  const std::vector<std::int16_t> s = Decoded(cut);
  const std::vector<int> steps = Steps(s);
  EXPECT_GT(std::abs(s.front() - s.back()), steps[steps.size() * 99 / 100]);
}

TEST(SoundGenTest, TheCommittedSoundsAreTheGeneratorsAndTheEngineLoadsThem) {
  for (const Recipe& recipe : Recipes()) {
    SCOPED_TRACE(recipe.name);
    const std::string file = std::string(ERRAND_ASSETS_DIR) + "/sounds/" + recipe.name + ".wav";
    const Wav committed = DecodeWav(ReadFile(file));
    const std::vector<std::int16_t> made = Decoded(Render(recipe));
    ASSERT_EQ(committed.samples.size(), made.size()) << "run the 'sounds' target and commit assets/sounds";
    int worst = 0;
    for (std::size_t i = 0; i < made.size(); ++i) worst = std::max(worst, std::abs(committed.samples[i] - made[i]));
    EXPECT_LE(worst, 2) << "run the 'sounds' target and commit assets/sounds";
    const engine::AudioClipPtr clip = engine::AudioClip::Load(file);
    EXPECT_NEAR(clip->length(), double(made.size()) / kRate, 0.01);
  }
}

TEST(SoundGenTest, ADamagedFileIsRefusedNamingWhatIsWrong) {
  const std::vector<std::uint8_t> good = EncodeWav(Samples(100, 0.1f), kRate);
  auto changed = [&](auto edit) {
    std::vector<std::uint8_t> bytes = good;
    edit(bytes);
    return bytes;
  };
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {
      {{}, "not a RIFF/WAVE file"},
      {changed([](auto& b) { b[8] = 'X'; }), "not a RIFF/WAVE file"},
      {changed([](auto& b) { b.resize(60); }), "chunk at byte 36 runs past the end"},
      {changed([](auto& b) { b[20] = 3; }), "not PCM"},
      {changed([](auto& b) { b[34] = 8; }), "not 16-bit samples"},
      {changed([](auto& b) { b.resize(36); }), "no data chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      DecodeWav(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const WavError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
