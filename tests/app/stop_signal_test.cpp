// The game run from outside. SIGTERM and SIGINT end a headless run at once, as a normal
// end does: the result line printed, the store closed, the exit code saying which
// signal it was. A second copy on the same data folder is refused while the first runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "game_process.h"
#include "support/temp_dir.h"

namespace {

TEST(StopSignalTest, ASignalEndsAHeadlessRunWithItsResultAndTheStoreClosed) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const engine::testing::TempDir folder(std::to_string(signal));
    const auto dir = folder / "data";  // made by the game
    app_testing::GameProcess game({"--headless", "--data-dir", dir.string(), "--scene", "Home", "--result-json"});
    ASSERT_TRUE(game.WaitForLog("scene shown: Home")) << game.log();
    game.Signal(signal);
    EXPECT_EQ(game.Finish(), 128 + signal) << game.log();
    EXPECT_NE(game.out().find("\"outcome\":\"unfinished\""), std::string::npos) << game.out();
    EXPECT_NE(game.log().find("stopped by signal " + std::to_string(signal)), std::string::npos) << game.log();
    // A store closed cleanly leaves no write-ahead log behind.
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3-wal"));
  }
}

TEST(SecondCopyTest, ASecondCopyOnTheSameDataFolderIsRefusedNamingTheFirst) {
  const engine::testing::TempDir folder;
  const auto dir = folder / "data";  // made by the game
  const std::vector<std::string> args = {"--headless", "--data-dir", dir.string(), "--scene", "Home"};
  app_testing::GameProcess first(args);
  ASSERT_TRUE(first.WaitForLog("scene shown: Home")) << first.log();
  {
    app_testing::GameProcess second(args);
    EXPECT_EQ(second.Finish(), 1);
    EXPECT_NE(
        second.log().find("the data directory \"" + dir.string() +
                          "\" is in use by another copy of the game (process " + std::to_string(first.pid()) + ")"),
        std::string::npos)
        << second.log();
  }
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Finish(), 128 + SIGTERM);
  // Once the first has gone, the folder is free again.
  app_testing::GameProcess third({"--headless", "--data-dir", dir.string(), "--scene", "Home", "--frames", "2"});
  EXPECT_EQ(third.Finish(), 0) << third.log();
}

// A settings file named on the command line that is missing, a folder or a FIFO stops
// the start at once (a FIFO is never opened: it would block where no signal ends it).
TEST(ConfigFileTest, AFileNamedOnTheCommandLineMustBeARegularFile) {
  const engine::testing::TempDir folder;
  const auto fifo = folder / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::filesystem::path config;
    const char* says;
  } cases[] = {{folder / "nonexistent.json", "the settings file does not exist"},
               {folder.path(), "the settings file is not a regular file"},
               {fifo, "the settings file is not a regular file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    app_testing::GameProcess game(
        {"--headless", "--data-dir", (folder / "data").string(), "--config", c.config.string(), "--frames", "2"});
    EXPECT_EQ(game.Finish(), 1);
    EXPECT_NE(game.log().find(c.config.string() + ": " + c.says), std::string::npos) << game.log();
  }
}

// One rule for every setting: a value its setting cannot take stops the start, naming
// where it came from and the key.
TEST(ConfigFileTest, AValueASettingCannotTakeStopsTheStartNamingItsKey) {
  const engine::testing::TempDir folder;
  const struct {
    const char* set;
    const char* says;
  } cases[] = {
      {"ads.app_key=xyz", "--set: setting 'ads.app_key': expected 8 hexadecimal digits"},
      {"sdk.ads.outcome=maybe",
       "--set: setting 'sdk.ads.outcome': expected one of player, watched, closed_early, none"},
      {"sdk.ads.video_seconds=1e30", "--set: setting 'sdk.ads.video_seconds': expected a number from 0 to 3600"},
      {"sdk.ads.inventory=Orchard", "--set: setting 'sdk.ads.inventory': expected ad networks"},
      {"analytics.dependencies=banana", "--set: setting 'analytics.dependencies': expected one of available"},
      {"economy.daily_reward_wait=soon", "--set: setting 'economy.daily_reward_wait': expected \"<n>d\" or \"<n>s\""},
      {"telemetry.queue_max_mb=0", "--set: setting 'telemetry.queue_max_mb': expected a whole number from 1 to 1024"},
      {"telemetry.url=ws://127.0.0.1:99999/publish/",
       "--set: setting 'telemetry.url': expected a port from 1 to 65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    app_testing::GameProcess game(
        {"--headless", "--data-dir", (folder / "data").string(), "--set", c.set, "--frames", "2"});
    EXPECT_EQ(game.Finish(), 1);
    EXPECT_NE(game.log().find(c.says), std::string::npos) << game.log();
  }
}

}  // namespace
