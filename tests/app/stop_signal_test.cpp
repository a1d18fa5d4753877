// The game run from outside. SIGTERM and SIGINT end a headless run at once, as a normal
// end does: the result line printed, the store closed, the exit code saying which
// signal it was. A second copy on the same data folder is refused while the first runs.
#include <gtest/gtest.h>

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
    // The home screen reads the car catalogue once its scene is up.
    ASSERT_TRUE(game.WaitForLog("car_state")) << game.log();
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
  ASSERT_TRUE(first.WaitForLog("car_state")) << first.log();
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

}  // namespace
