// Log, settings, random numbers and the reset between tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include <sys/stat.h>

#include <functional>

#include "engine/core/data_dir_lock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "support/engine_test_fixture.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

[[maybe_unused]] const bool servicesTestDeclared =
    Settings::Declare("test.volume", "0.8", "a volume", Settings::Type::Number) &&
    Settings::Declare("test.name", "car", "a name") &&
    Settings::Declare("test.flag", "false", "a flag", Settings::Type::Bool) &&
    Settings::Declare("test.count", "3", "a count", Settings::Type::Int) &&
    Settings::Declare("test.size", "8", "a size", Settings::Type::Int, Settings::IntRange(1, 64));

TEST(RandomTest, RangeExcludesTheUpperEndAndSeedsRepeat) {
  std::set<int> seen;
  // With 2000 draws over four values, the odds of one never turning up are negligible for an even
  // generator, so the exact set comparison below is stable. A 4 in the set would mean the upper
  // end is included.
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 4));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  // An empty range yields its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::InitState(42);
  const int a = Random::Range(0, 1000000);
  Random::InitState(42);
  EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(LogTest, WritesExactTextToCaptureAndFile) {
  const testing::TempDir dir;
  const auto file = dir / "log.txt";
  Log::OpenFile(file);
  Log::Capture capture;
  Log::Warning("Not online");
  Log::CloseFile();
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Not online"));
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  // "2027-01-04T07:42:51.123Z [warning] Not online"
  ASSERT_EQ(line.size(), 25 + std::string("[warning] Not online").size()) << line;
  EXPECT_EQ(line.substr(24), " [warning] Not online");
  EXPECT_EQ(line[10], 'T');
  EXPECT_EQ(line[23], 'Z');
}

// A hostile server can make the game log for hours: the file keeps the newest lines and
// at most two files of 1 MB.
TEST(LogTest, TheFileIsCappedAndKeepsTheNewest) {
  const testing::TempDir dir;
  const auto file = dir / "log.txt";
  Log::console(false);
  Log::OpenFile(file);
  const std::string padding(2000, 'x');
  for (int i = 0; i < 700; ++i) {
    Log::Info("line " + std::to_string(i) + " " + padding);
    if (i == 450) std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // past the second's budget
  }
  Log::Info("the last");
  Log::CloseFile();
  Log::console(true);
  EXPECT_LE(std::filesystem::file_size(file), 1u << 20);
  ASSERT_TRUE(std::filesystem::exists(dir / "log.txt.1"));
  EXPECT_LE(std::filesystem::file_size(dir / "log.txt.1"), 1u << 20);
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  EXPECT_NE(last.find("[info] the last"), std::string::npos) << last;
}

// A peer that makes the game log thousands of lines a second: repeats are counted, and
// past the budget of a second lines are left out and counted, so the file stays small.
TEST(LogTest, AFloodOfLinesIsSummarisedInTheFile) {
  const testing::TempDir dir;
  const auto file = dir / "log.txt";
  Log::console(false);
  Log::OpenFile(file);
  Log::Capture capture;
  for (int i = 0; i < 3000; ++i) Log::Warning("OnError");
  Log::Info("then something else");
  constexpr int kFlood = 20000;
  for (int i = 0; i < kFlood; ++i) Log::Warning("message " + std::to_string(i));
  Log::CloseFile();
  Log::console(true);
  EXPECT_EQ(capture.Count("OnError"), 3000u) << "captures see every line";

  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(24), " [warning] OnError");
  EXPECT_EQ(lines[1].substr(24), " [warning] (the line above repeated 2999 more times)");
  EXPECT_EQ(lines[2].substr(24), " [info] then something else");
  EXPECT_LT(lines.size(), static_cast<std::size_t>(kFlood) / 2);
  EXPECT_NE(lines.back().find("log lines left out"), std::string::npos) << lines.back();
}

// Anyone who can write to the data folder (a shared /tmp folder, say) may plant a link
// or a FIFO under a name the game opens: nothing is written through it, nothing blocks,
// and what the game makes is for the player alone.
TEST(DataFolderFilesTest, LinksAndOtherFilesAreRefusedAndNewFilesArePrivate) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& dir)> use;
  };
  const Case cases[] = {
      {DataDirLock::kFileName,
       [](const std::filesystem::path& dir) {
         try {
           DataDirLock::Acquire(dir);
         } catch (const DataDirLockError&) {
         }
         DataDirLock::Release();
       }},
      {"errand-city.log",
       [](const std::filesystem::path& dir) {
         Log::OpenFile(dir / "errand-city.log");
         Log::Info("a line");
         Log::CloseFile();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TempDir dir;
    const auto file = dir / c.name;
    c.use(dir.path());  // made afresh
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove(file);

    std::ofstream(dir / "victim") << "the player's other file";
    std::filesystem::create_symlink(dir / "victim", file);
    c.use(dir.path());
    std::ifstream victim(dir / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "the player's other file");
    std::filesystem::remove(file);

    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    c.use(dir.path());  // returns: a FIFO with no reader would block an ordinary open
    EXPECT_TRUE(std::filesystem::is_fifo(file));
  }
}

// Each key shows one step of the precedence: test.volume is set only in the file, test.name in the
// file and then by the environment, and test.flag by the command-line map. The variable name is
// the key in capitals with the dot as an underscore, after the prefix ERRAND_.
TEST(SettingsTest, FileThenEnvironmentThenCommandLine) {
  const testing::TempDir dir;
  const auto file = dir / "settings.json";
  std::ofstream(file) << R"({"test.volume": 0.5, "test.name": "van"})";
  ::setenv("ERRAND_TEST_NAME", "bus", 1);
  Settings::Load(file, {{"test.flag", "on"}});
  ::unsetenv("ERRAND_TEST_NAME");
  EXPECT_FLOAT_EQ(Settings::GetFloat("test.volume"), 0.5f);
  EXPECT_EQ(Settings::GetString("test.name"), "bus");
  EXPECT_TRUE(Settings::GetBool("test.flag"));
  // Save writes to the file given to the last Load. The second Load reads it back with the
  // variable gone, so "van" returning shows that saving one key kept the others and did not store
  // the environment's "bus".
  Settings::Save("test.volume", "0.25");
  Settings::Load(file);
  EXPECT_FLOAT_EQ(Settings::GetFloat("test.volume"), 0.25f);
  EXPECT_EQ(Settings::GetString("test.name"), "van");
}

TEST(SettingsTest, BadValuesNameTheSetting) {
  const testing::TempDir dir;
  const auto file = dir / "settings.json";
  // 100,000 nested arrays, far past the limit of 200: the parser has to refuse them with an error
  // and not recurse until the stack runs out.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string content;
    const char* expected;
  } cases[] = {{R"({"test.nope": 1})", "unknown setting 'test.nope'"},
               {R"([1, 2])", "must be a JSON object"},
               {R"({"test.volume": )", "not valid JSON"},
               {R"({"test.name": )" + deep + "}", "nested deeper than 200 levels"}};
  for (auto& c : cases) {
    std::ofstream(file, std::ios::trunc) << c.content;
    try {
      Settings::Load(file);
      ADD_FAILURE() << c.content.substr(0, 120);
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
  // Ends with a load without a file, so values from the temporary one do not carry over into later
  // tests.
  Settings::Load(std::nullopt);
}

// Every typed setting is checked when the settings load, whichever module reads it and
// whenever; the error names where the value came from and the key.
TEST(SettingsTest, EveryBadValueStopsTheLoadNamingItsSourceAndKey) {
  const testing::TempDir dir;
  const auto file = dir / "settings.json";
  const std::string f = file.string();
  struct Case {
    const char* content;  // the settings file
    std::map<std::string, std::string> overrides;
    const char* env;  // ERRAND_TEST_COUNT, when given
    std::string expected;
  } cases[] = {
      {R"({"test.flag": "maybe"})", {}, nullptr, f + ": setting 'test.flag': expected true or false, got \"maybe\""},
      {R"({"test.volume": "loud"})", {}, nullptr, f + ": setting 'test.volume': expected a number"},
      {R"({"test.volume": 1e400})", {}, nullptr, f + ": setting 'test.volume': cannot be read"},
      {R"({"test.count": 99999999999})", {}, nullptr, f + ": setting 'test.count': expected a whole number"},
      {R"({"test.count": 2.5})", {}, nullptr, f + ": setting 'test.count': expected a whole number"},
      {R"({"test.name": {"deep": 1}})", {}, nullptr, f + ": setting 'test.name': expected a text, a number"},
      {"{}", {{"test.count", " 5"}}, nullptr, "--set: setting 'test.count': expected a whole number"},
      {"{}", {{"test.volume", "0x10"}}, nullptr, "--set: setting 'test.volume': expected a number"},
      {"{}", {{"test.volume", "inf"}}, nullptr, "--set: setting 'test.volume': expected a number"},
      {"{}", {}, "5 ", "environment variable ERRAND_TEST_COUNT: setting 'test.count': expected a whole number"},
      {R"({"test.size": 0})",
       {},
       nullptr,
       f + ": setting 'test.size': expected a whole number from 1 to 64, got \"0\""},
      {"{}", {{"test.size", "-5"}}, nullptr, "--set: setting 'test.size': expected a whole number from 1 to 64"},
      {R"({"test.name": "van", "test.count": 2, "test.name": "bus"})",
       {},
       nullptr,
       f + ": setting 'test.name' is given more than once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    std::ofstream(file) << c.content;
    if (c.env) ::setenv("ERRAND_TEST_COUNT", c.env, 1);
    try {
      Settings::Load(file, c.overrides);
      ADD_FAILURE() << "loaded";
    } catch (const SettingsError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    }
    ::unsetenv("ERRAND_TEST_COUNT");
  }
  // The file itself: one named on the command line must be there, and none may be other
  // than a regular file (a FIFO would block the start).
  const auto fifo = dir / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct FileCase {
    std::filesystem::path file;
    bool mustExist;
    std::string expected;
  } files[] = {
      {dir / "missing.json", true, (dir / "missing.json").string() + ": the settings file does not exist"},
      {dir.path(), false, dir.path().string() + ": the settings file is not a regular file"},
      {fifo, false, fifo.string() + ": the settings file is not a regular file"},
  };
  for (const FileCase& c : files) {
    SCOPED_TRACE(c.file);
    try {
      Settings::Load(c.file, {}, c.mustExist);
      ADD_FAILURE() << "loaded";
    } catch (const SettingsError& e) {
      EXPECT_EQ(e.what(), c.expected);
    }
  }
  EXPECT_NO_THROW(Settings::Load(dir / "missing.json"));  // the default file may be missing

  // A refused load leaves the settings in use as they were.
  Settings::Load(std::nullopt, {{"test.count", "7"}});
  EXPECT_THROW(Settings::Load(std::nullopt, {{"test.count", "seven"}}), SettingsError);
  EXPECT_EQ(Settings::GetInt("test.count"), 7);
  Settings::Load(std::nullopt);
}

TEST(ResetTest, RegisteredResetsRun) {
  static int counter = 0;
  // A function-local static is initialised once per process, so repeating the test does not
  // register the callback again. The comma expression turns the call into a bool to initialise it
  // with. The counter is static too, so the lambda needs no capture and can still run after this
  // test has returned.
  static const bool once = (Runtime::OnReset([] { counter = 0; }), true);
  (void)once;
  counter = 5;
  Runtime::Reset();
  EXPECT_EQ(counter, 0);
}

}  // namespace
}  // namespace engine
