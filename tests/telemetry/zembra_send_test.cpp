// zembra-send as a child process: usage errors, several operations in one run, and a
// server's force-close ending it cleanly with nothing lost.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "engine/core/data_dir_lock.h"
#include "engine/core/store.h"
#include "support/net_peers.h"
#include "telemetry/account_manager.h"
#include "telemetry_fixture.h"

namespace teltest {
namespace {

const std::string kTool = std::string(ERRAND_BIN_DIR) + "/zembra-send";

// Runs the built tool as a real child process. A test spawns it, waits for it to end and then
// reads its output from files in the test's directory. Those names are fixed and each Spawn
// truncates them, so one child runs at a time and only the latest run's output can be read.
class ZembraSendTest : public TelemetryTest {
 protected:
  // Starts the tool with its standard output and error in files.
  pid_t Spawn(const std::vector<std::string>& args) {
    const std::string out = (dir_ / "stdout.txt").string(), err = (dir_ / "stderr.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
      // Opened in the child, so the test process keeps its own output. The duplicated descriptors
      // stay open across execv, and truncating stops one case from matching text left by the case
      // before.
      dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
      dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
      // argv points into these strings, so the vector is filled completely before pointers are
      // taken and has to live until execv.
      std::vector<std::string> all = {kTool};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      // execv finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      execv(kTool.c_str(), argv.data());
      // Reached only if execv failed. _exit leaves without running the exit handlers or flushing
      // the buffers copied from the test process, and 127 differs from the 0, 1 and 2 the tests
      // expect.
      _exit(127);
    }
    return pid;
  }
  // The exit code, or -1 when it did not end within the timeout (it is then killed).
  static int Wait(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // With WNOHANG, waitpid returns 0 for as long as the child is still running.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= end) {
        kill(pid, SIGKILL);
        // Waits without WNOHANG this time, so the killed child is reaped and does not stay behind
        // as a zombie.
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    // Death by a signal has no exit code and also gives -1, the same as a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const char* name) const {
    std::ifstream in(dir_ / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Stderr() const { return Read("stderr.txt"); }
};

TEST_F(ZembraSendTest, BadArgumentsAreAUsageErrorNamingTheArgument) {
  const std::string d = dir_.path().string();
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // Names are case-sensitive, so "easy" is refused. The twenty-digit time exceeds the largest
  // 64-bit integer and is reported like text. A resource takes six arguments, so "extra" is read
  // as the start of a second operation, and a mistake in a later operation refuses the whole
  // command.
  const std::vector<Case> cases = {
      {{"level", "1", "Easy", "5", "Pass", ""}, "--data-dir: required"},
      {{"--data-dir", d}, "OPERATION: missing"},
      {{"--data-dir", d, "fly"}, "OPERATION: unknown operation \"fly\""},
      {{"--data-dir", d, "level", "one", "Easy", "5", "Pass", ""}, "LEVEL: expected an integer, got \"one\""},
      {{"--data-dir", d, "level", "1", "easy", "5", "Pass", ""}, "DIFFICULTY: expected one of Easy|Normal|Hard"},
      {{"--data-dir", d, "level", "1", "Easy", "5", "Won", ""},
       "STATUS: expected one of Fail|Pass|FailAfterPassed|Repass"},
      {{"--data-dir", d, "level", "1", "Easy", "5"}, "STATUS: missing"},
      {{"--data-dir", d, "ads", "g", "Banner", "a", "s", "n", "w", "1"},
       "TYPE: expected one of RewardedVideo|Interstitial"},
      {{"--data-dir", d, "update-ads", "g", "Done"}, "STATUS: expected one of Open|Fail|Success"},
      {{"--data-dir", d, "load-time", "99999999999999999999", "1"}, "MILLISECONDS: expected an integer"},
      {{"--data-dir", d, "resource", "f", "t", "i", "c", "5", "1", "extra"},
       "OPERATION: unknown operation \"extra\" (after operation 1)"},
      {{"--data-dir", d, "update-ads", "g", "Open", "load-time", "5"}, "load-time: LEVEL: missing"},
      {{"--data-dir", d, "--linger", "-1", "update-ads", "g", "Open"}, "--linger: expected a number of seconds"},
      {{"--data-dir", d, "--wait-session"}, "--wait-session: needs a value"},
      {{"--colour", "update-ads", "g", "Open"}, "--colour: unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    // The child has to end before its error file is read, and 2 is the code for wrong usage.
    EXPECT_EQ(Wait(Spawn(c.args), 10s), 2);
    EXPECT_NE(Stderr().find(c.mentions), std::string::npos) << Stderr();
    EXPECT_NE(Stderr().find("usage: zembra-send"), std::string::npos);
  }
}

// A running game holds its data folder: the tool refuses it, touching nothing, rather
// than queue messages that the game's writer would then write over.
TEST_F(ZembraSendTest, AFolderInUseByTheGameIsRefused) {
  const std::filesystem::path folder = dir_ / "game";
  std::filesystem::create_directories(folder);
  engine::DataDirLock::Acquire(folder);  // this test process stands for the game
  // An ad log with no server to reach is the kind of message that would be written to the queue
  // file, which is what makes the last check meaningful. Both waits are zero so that the run would
  // be short even if the folder were accepted.
  const pid_t pid = Spawn({"--url", "ws://127.0.0.1:" + std::to_string(nettest::deadPort()) + "/publish/", "--data-dir",
                           folder.string(), "--wait-session", "0", "--linger", "0", "ads", "g", "Interstitial", "a",
                           "s", "n", "w", "1"});
  const int code = Wait(pid, 10s);
  engine::DataDirLock::Release();
  // A refused folder ends with 1, unlike the 2 of a usage error.
  EXPECT_EQ(code, 1) << Stderr();
  EXPECT_NE(Stderr().find("is in use by another copy of the game (process " + std::to_string(::getpid()) + ")"),
            std::string::npos)
      << Stderr();
  EXPECT_FALSE(std::filesystem::exists(folder / Zembra::QueueFile::kFileName));
}

TEST_F(ZembraSendTest, HelpPrintsTheUsage) {
  // Asked for, the usage goes to standard output with code 0; after a mistake it goes to standard
  // error with code 2.
  EXPECT_EQ(Wait(Spawn({"--help"}), 10s), 0);
  EXPECT_NE(Read("stdout.txt").find("usage: zembra-send"), std::string::npos) << Read("stdout.txt");
  EXPECT_NE(Read("stdout.txt").find("OPERATION ARGS... [OPERATION ARGS...]"), std::string::npos);
}

TEST_F(ZembraSendTest, SeveralOperationsAreMadeInTheOrderGiven) {
  nettest::ServerProcess server;
  // The first level log passes an empty string as its last argument. It counts as an argument, so
  // "resource" is read as the next operation and not as that value.
  const pid_t pid = Spawn({"--url",      server.url() + "/publish/",
                           "--data-dir", (dir_ / "tool").string(),
                           "--linger",   "0.5",
                           "level",      "1",
                           "Easy",       "10",
                           "Pass",       "",
                           "resource",   "Earn",
                           "Coin",       "Gold",
                           "USD",        "5",
                           "1",          "level",
                           "2",          "Hard",
                           "20",         "Fail",
                           "GamePlay"});
  ASSERT_EQ(Wait(pid, 20s), 0) << Stderr();
  std::vector<std::string> sent;
  json levels;
  // The list also holds events the tool was not asked for, such as the session announcement, so
  // only the two kinds requested are collected. The child has already ended, so one read is
  // enough.
  for (const json& e : server.get("/admin/events")) {
    const std::string name = e["event"];
    if (name == "cs_level_log" || name == "cs_resource_log") sent.push_back(name);
    if (name == "cs_level_log") levels.push_back(e["payload"]["level"]);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"cs_level_log", "cs_resource_log", "cs_level_log"})) << Stderr();
  // The two level logs share an event name, so their level numbers show that they were not
  // swapped.
  EXPECT_EQ(levels, json::array({1, 2}));
}

TEST_F(ZembraSendTest, ForceCloseFromTheServerEndsItCleanly) {
  nettest::ServerProcess server;
  const std::string data = (dir_ / "tool").string();
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = Spawn({"--url", server.url() + "/publish/", "--data-dir", data, "--linger", "60", "resource",
                           "Earn", "Coin", "Gold", "USD", "5", "1"});
  json resources;
  // The client is another process, so there are no frames to run and plain sleeping is enough. 500
  // rounds of 20 ms give it at least 10 seconds.
  for (int i = 0; i < 500 && resources.empty(); ++i) {
    std::this_thread::sleep_for(20ms);
    resources = server.get("/admin/events?event=cs_resource_log");
  }
  ASSERT_EQ(resources.size(), 1u) << Stderr();
  // One client was told to close, which confirms that the tool was still connected and lingering.
  EXPECT_EQ(server.post("/admin/force-close")["sent"], 1);
  EXPECT_EQ(Wait(pid, 20s), 0) << Stderr();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);  // far short of the minute it would linger
  EXPECT_NE(Stderr().find("zembra-send: closed by the server"), std::string::npos);

  // Everything it kept is in its store, which opens again.
  engine::Store store = engine::Store::Open(std::filesystem::path(data) / "prefs.sqlite3");
  const json inits = server.get("/admin/events?event=cs_init_session");
  // Guards the access to the first entry below.
  ASSERT_FALSE(inits.empty());
  // The identifier on disk must be the one the server was given, which shows it was saved before
  // the tool ended.
  EXPECT_EQ(store.GetString(Zembra::AccountManager::KeyDeviceId), inits[0]["payload"]["deviceId"].get<std::string>());
  // A missing key falls back to -1 and fails, so this passes only if a code from the server was
  // stored.
  EXPECT_GE(store.GetInt(Zembra::AccountManager::KeyCode, -1), 1);
}

}  // namespace
}  // namespace teltest
