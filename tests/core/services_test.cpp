// Log, settings, random numbers and the reset between tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine_test_fixture.h"

namespace engine {
namespace {

// A folder of this process's own: test processes run side by side.
std::filesystem::path TempPath(const std::string& what) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("errand-" + what + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

[[maybe_unused]] const bool declared = Settings::Declare("test.volume", "0.8", "a volume") &&
                                       Settings::Declare("test.name", "car", "a name") &&
                                       Settings::Declare("test.flag", "false", "a flag");

TEST(RandomTest, RangeExcludesTheUpperEndAndSeedsRepeat) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 4));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::InitState(42);
  const int a = Random::Range(0, 1000000);
  Random::InitState(42);
  EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(LogTest, WritesExactTextToCaptureAndFile) {
  const auto file = TempPath("log") / "log.txt";
  std::filesystem::remove(file);
  Log::OpenFile(file);
  Log::Capture capture;
  Log::Warning("Not online");
  Log::CloseFile();
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Not online"));
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "[warning] Not online");
}

TEST(SettingsTest, FileThenEnvironmentThenCommandLine) {
  const auto dir = TempPath("settings");
  std::filesystem::create_directories(dir);
  const auto file = dir / "settings.json";
  std::ofstream(file) << R"({"test.volume": 0.5, "test.name": "van"})";
  ::setenv("ERRAND_TEST_NAME", "bus", 1);
  Settings::Load(file, {{"test.flag", "on"}});
  ::unsetenv("ERRAND_TEST_NAME");
  EXPECT_FLOAT_EQ(Settings::GetFloat("test.volume"), 0.5f);
  EXPECT_EQ(Settings::GetString("test.name"), "bus");
  EXPECT_TRUE(Settings::GetBool("test.flag"));
  Settings::Save("test.volume", "0.25");
  Settings::Load(file);
  EXPECT_FLOAT_EQ(Settings::GetFloat("test.volume"), 0.25f);
  EXPECT_EQ(Settings::GetString("test.name"), "van");
}

TEST(SettingsTest, BadValuesNameTheSetting) {
  const auto file = TempPath("settings-bad") / "settings.json";
  struct Case {
    const char* content;
    const char* expected;
  } cases[] = {{R"({"test.nope": 1})", "unknown setting 'test.nope'"},
               {R"([1, 2])", "must be a JSON object"},
               {R"({"test.volume": )", "not valid JSON"}};
  for (auto& c : cases) {
    std::ofstream(file) << c.content;
    try {
      Settings::Load(file);
      ADD_FAILURE() << c.content;
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  Settings::Load(std::nullopt, {{"test.volume", "loud"}});
  EXPECT_THROW(Settings::GetFloat("test.volume"), SettingsError);
  Settings::Load(std::nullopt);
}

TEST(ResetTest, RegisteredResetsRun) {
  static int counter = 0;
  static const bool once = (Runtime::OnReset([] { counter = 0; }), true);
  (void)once;
  counter = 5;
  Runtime::Reset();
  EXPECT_EQ(counter, 0);
}

}  // namespace
}  // namespace engine
