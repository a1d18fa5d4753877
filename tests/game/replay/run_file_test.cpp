// The run file: what is written reads back the same, and anything damaged, cut short,
// oversized or from elsewhere is refused with a message that names the trouble.
#include "game/replay/run_file.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using namespace replay;

// Two hundred frames with a steering ramp, a few presses of each kind and a short track.
RunFile SampleRun() {
  RunFile run;
  run.gameVersion = "1.2.3";
  run.level = 7;
  run.through = 9;
  run.seed = 4000000000u;
  run.levelDigest = 0xDEADBEEF;
  run.outcome = "win";
  run.timeLeft = 12.5f;
  // Steering climbs by 1/24 a frame for the first 24 of every 50 frames, up to 1, then stays at
  // exactly 0 for 26. Each ramp starts from that 0, so all four hold the same values bit for bit;
  // the min keeps float rounding from carrying the sum past 1.
  float h = 0;
  for (int i = 0; i < 200; ++i) {
    run.frameSeconds.push_back(i < 150 ? 1.0f / 60.0f : 0.0213f);
    if (i % 50 < 24)
      h = std::min(1.0f, h + 1.0f / 24.0f);
    else
      h = 0;
    run.axes.push_back({h, i < 100 ? 1.0f : -0.35f});
  }
  run.presses = {{1, PressKind::Direct, "Button_Start_Mission"},
                 {40, PressKind::Pointer, "Button_Pause"},
                 {41, PressKind::Escape, ""},
                 {190, PressKind::Direct, "Button_Start_Mission"}};
  // Headings are compared by plain difference later, so 359.9 read back as 0 would fail even
  // though the two directions nearly agree.
  run.track = {{-22, 0.45f, -96, 0}, {-22, 0.46f, -94.2f, 359.9f}, {-21.5f, 0.44f, -91, 12.3f}};
  return run;
}

void ExpectSame(const RunFile& a, const RunFile& b) {
  EXPECT_EQ(a.gameVersion, b.gameVersion);
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.through, b.through);
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.levelDigest, b.levelDigest);
  EXPECT_EQ(a.outcome, b.outcome);
  EXPECT_EQ(a.timeLeft, b.timeLeft);
  EXPECT_EQ(a.frameSeconds, b.frameSeconds);  // bit for bit: the replay depends on it
  EXPECT_EQ(a.axes, b.axes);
  EXPECT_EQ(a.presses, b.presses);
  // A failed ASSERT leaves only this helper, not the calling test, but that is enough to keep the
  // loop from indexing past a shorter b.track.
  ASSERT_EQ(a.track.size(), b.track.size());
  for (std::size_t i = 0; i < a.track.size(); ++i) {
    EXPECT_NEAR(a.track[i].x, b.track[i].x, 0.005f);
    EXPECT_NEAR(a.track[i].y, b.track[i].y, 0.005f);
    EXPECT_NEAR(a.track[i].z, b.track[i].z, 0.005f);
    EXPECT_NEAR(a.track[i].heading, b.track[i].heading, 0.05f);
  }
}

// Gives the refusal's message, or an empty string when the bytes decode, so callers can test for a
// refusal with empty(). An exception of another type is not caught here and fails the test.
std::string ErrorOf(std::string_view bytes) {
  try {
    Decode(bytes, "\"x.run\"");
  } catch (const RunFileError& e) {
    return e.what();
  }
  return "";
}

TEST(RunFileTest, ReadsBackWhatItWrote) {
  const RunFile run = SampleRun();
  const std::string bytes = Encode(run);
  ExpectSame(Decode(bytes, "sample"), run);
  // Runs of equal values and the ramp's repeats keep it small: 200 frames of three
  // streams in well under 4 bytes a frame.
  EXPECT_LT(bytes.size(), 600u);
}

TEST(RunFileTest, AnEmptyRunReadsBack) {
  // With no frames, axes, presses or track the file is still valid to Decode; whether a run can be
  // played is judged apart, by CheckReplayable.
  RunFile run;
  run.gameVersion = "0.1.0";
  run.level = 1;
  ExpectSame(Decode(Encode(run), "empty"), run);
}

TEST(RunFileTest, RefusesDamage) {
  const std::string good = Encode(SampleRun());
  std::string flipped = good;
  // Flipping one bit halfway in leaves the leading bytes as they were, so the refusal has to come
  // from the damage check, not from the file's kind or version.
  flipped[good.size() / 2] ^= 0x10;
  std::string version = good;
  // Byte 4 holds the format version. Nothing else is adjusted to match, yet the message expected
  // names the version, so the version has to be judged before the damage check.
  version[4] = 9;
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "not a run file"},
      {"another kind of file", "PK\x03\x04 a zip", "not a run file"},
      {"another format version", version, "format version 9, this game reads version 1"},
      {"a flipped bit", flipped, "damaged"},
      {"too large", std::string(kMaxFileBytes + 1, 'E'), "more than"},
  };
  for (const Case& c : cases)
    EXPECT_NE(ErrorOf(c.bytes).find(c.says), std::string::npos) << c.what << ": " << ErrorOf(c.bytes);
  // Cut short anywhere: refused, never read past its end.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(ErrorOf(std::string_view(good).substr(0, n)).empty()) << "cut at " << n;
}

TEST(RunFileTest, RefusesValuesOutOfRangeUnderAGoodChecksum) {
  struct Case {
    const char* what;
    void (*spoil)(RunFile&);
    const char* says;
  } cases[] = {
      {"an axis past full", [](RunFile& r) { r.axes[3].horizontal = 1.5f; }, "horizontal axis is out of range"},
      {"a frame of no number", [](RunFile& r) { r.frameSeconds[0] = std::nanf(""); }, "frame seconds is out of range"},
      {"a frame of minutes", [](RunFile& r) { r.frameSeconds[0] = 90; }, "frame seconds is out of range"},
      {"a press after the end", [](RunFile& r) { r.presses.back().frame = 500; }, "outside the run's frames"},
      {"a name that is not text", [](RunFile& r) { r.presses[0].button = "Button\n"; }, "not printable"},
      {"a track off the map", [](RunFile& r) { r.track[1].x = 1.5e5f; }, "leaves the city"},
  };
  for (const Case& c : cases) {
    // Each case spoils a fresh sample. Encode is called outside ErrorOf's try, so it has to write
    // the bad value without throwing; its checksum then fits the bytes, and only Decode's own
    // checks of the values can refuse them.
    RunFile run = SampleRun();
    c.spoil(run);
    const std::string error = ErrorOf(Encode(run));
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

TEST(RunFileTest, RefusesARunOfAnotherVersionOrLevel) {
  const RunFile run = SampleRun();
  EXPECT_NO_THROW(CheckMatches(run, "r", "1.2.3", 7, 0xDEADBEEF));
  struct Case {
    const char* version;
    int level;
    std::uint32_t digest;
    const char* says;
  } cases[] = {
      {"1.2.4", 7, 0xDEADBEEF, "recorded by version 1.2.3 of the game, this is 1.2.4"},
      {"1.2.3", 8, 0xDEADBEEF, "a run of level 7, not level 8"},
      {"1.2.3", 7, 1, "level 7 has changed since it was recorded"},
  };
  // In each row one argument differs from the run. The sample plays levels 7 through 9, yet level
  // 8 is refused: the level has to equal the one the run starts at.
  for (const Case& c : cases) {
    try {
      CheckMatches(run, "r", c.version, c.level, c.digest);
      ADD_FAILURE() << c.says << ": accepted";
    } catch (const RunFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(RunFileTest, RefusesWhatAReplayCannotPlay) {
  // The last argument is the number of levels in the game: 7 through 9 fits in 40, level 41 does
  // not.
  EXPECT_NO_THROW(CheckReplayable(SampleRun(), "r", "1.2.3", 40));
  struct Case {
    const char* what;
    void (*spoil)(RunFile&);
    const char* says;
  } cases[] = {
      {"another version", [](RunFile& r) { r.gameVersion = "0.9"; },
       "recorded by version 0.9 of the game, this is 1.2.3"},
      {"no such level", [](RunFile& r) { r.level = 41, r.through = 0; },
       "level 41 is not a run of the game's 40 levels"},
      {"through before its start", [](RunFile& r) { r.through = 3; }, "level 7 through 3 is not a run"},
      {"a ghost's track only", [](RunFile& r) { r.frameSeconds.clear(), r.axes.clear(), r.presses.clear(); },
       "it holds a ghost's track only"},
  };
  for (const Case& c : cases) {
    RunFile run = SampleRun();
    c.spoil(run);
    try {
      CheckReplayable(run, "r", "1.2.3", 40);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const RunFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(RunFileTest, FilesOnDisk) {
  engine::testing::TempDir dir;
  const RunFile run = SampleRun();
  // The runs folder does not exist yet, so WriteRunFile has to create it.
  WriteRunFile(dir / "runs" / "level-7.run", run);
  ExpectSame(ReadRunFile(dir / "runs" / "level-7.run"), run);
  EXPECT_FALSE(std::filesystem::exists(dir / "runs" / "level-7.run.part"));
  EXPECT_THROW(ReadRunFile(dir / "missing.run"), RunFileError);
  EXPECT_THROW(ReadRunFile(dir.path()), RunFileError);  // a directory
  {
    // Seeking past the end and writing one byte makes a file of kMaxFileBytes + 11 bytes. The
    // inner scope closes the stream, so the full size is on disk before the read.
    std::ofstream big(dir / "big.run", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(kMaxFileBytes) + 10);
    big.put('x');
  }
  try {
    ReadRunFile(dir / "big.run");
    ADD_FAILURE() << "a huge file was read";
  } catch (const RunFileError& e) {
    EXPECT_NE(std::string(e.what()).find("more than"), std::string::npos) << e.what();
  }
}

}  // namespace
