// The offline queue's flush: 100,000 queued ad logs (ERRAND_FLUSH_COUNT sets another
// number) sent to the reference server by the game's telemetry client at 60 frames a
// second. Reports messages per second, the longest frame (the main thread's stall) and
// how many the server lacks at the end, when the flush runs undisturbed and when, at a
// random moment, the link is cut, the server stops reading for a few seconds, or the
// game is killed (the flush then resumes in the next session). Also: how long a drop by
// the server goes unnoticed with the server's rate limit on, and what a server that
// repeats its session answer and acknowledges nothing costs in memory and frame rate.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/settings.h"
#include "support/net_peers.h"  // the server process
#include "telemetry/device.h"
#include "telemetry/net_manager.h"
#include "telemetry/offline_queue.h"
#include "telemetry/queue_file.h"

using namespace nettest;
using Clock = std::chrono::steady_clock;

namespace {

const int kCount = [] {
  const char* given = std::getenv("ERRAND_FLUSH_COUNT");
  return given ? std::max(1, std::atoi(given)) : 100000;
}();

class BenchDevice final : public Zembra::DeviceServices {
 public:
  std::string dataPath;
  std::string ApplicationIdentifier() override { return "city.errand.bench"; }
  std::string ApplicationVersion() override { return "2.5.0"; }
  std::string DeviceName() override { return "bench"; }
  std::string OperatingSystem() override { return "Linux"; }
  std::string SystemLanguage() override { return "English"; }
  int UtcOffsetHours() override { return 0; }
  std::string DataPath() override { return dataPath; }
  bool RequestAdvertisingIdentifier(std::function<void(const std::string&)> onIdentifier) override {
    engine::Runtime::Post([onIdentifier] { onIdentifier("bench-device"); });
    return true;
  }
};

// A data folder holding a queue of kCount ad logs, and a server of its own.
struct Setup {
  std::filesystem::path dir;
  BenchDevice device;
  std::unique_ptr<ServerProcess> server;
  std::string url;

  // rateLimited: the reference server's own limits and ping timings, as deployed.
  explicit Setup(bool rateLimited = false, int count = kCount) {
    char pattern[] = "/tmp/flush-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    // The reference server's per-connection rate limit is lifted: the client is measured.
    std::vector<std::string> args = {"--max-events-per-second", "0",    "--max-bytes-per-second", "0",
                                     "--ping-interval",         "1000", "--ping-timeout",         "1000"};
    if (rateLimited) args.clear();
    server = std::make_unique<ServerProcess>(
        ServerProcess::Options{.db = (dir / "server.sqlite3").string(), .extraArgs = args});
    url = server->url() + "/publish/";
    Zembra::MessageQueue queue;
    for (int i = 0; i < count; ++i)
      queue.emplace_back(std::make_unique<Zembra::CSAdLog>("bench-" + std::to_string(i), "RewardedVideo", "ad-unit",
                                                           "network", "name", "revive", 1 + i % 40));
    Zembra::QueueFile::Write(dir / Zembra::QueueFile::kFileName, queue);
  }
  ~Setup() {
    engine::Runtime::Reset();
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // A new run of the game on the same data folder.
  void StartGame(const std::string& at = {}) {
    engine::Runtime::Reset();
    engine::Settings::Set("telemetry.queue_max_mb", "128");  // every queued message stays
    engine::DataDir::path(dir);
    device.dataPath = dir.string();
    Zembra::Device::Use(&device);
    Zembra::NetManager::Instance().Start(at.empty() ? url : at);
  }
  long Stored() const {
    const json counts = server->get("/admin/stats")["counts"];
    return counts.contains("cs_ad_log") ? counts["cs_ad_log"].get<long>() : 0;
  }
};

bool Flushed() {
  const Zembra::NetManager& net = Zembra::NetManager::Instance();
  return net.isSessionStarted() && !net.isFlushing() && net.queueImportantMessage().empty();
}

struct Frames {
  double seconds = 0;       // from the first frame to the flushed queue
  double longestMs = 0;     // the longest frame
  double longestCpuMs = 0;  // the most processor time the main thread spent in one frame
  bool done = false;
};

// Frames at 60 a second until the queue is flushed, `event` (checked each frame, once)
// has fired, or the time is up.
Frames RunFrames(const std::function<bool()>& event = {}, std::chrono::seconds timeout = std::chrono::seconds(120)) {
  Frames frames;
  const auto start = Clock::now();
  auto next = start;
  bool fired = !event;
  while (Clock::now() - start < timeout) {
    const auto before = Clock::now();
    timespec cpu0{}, cpu1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    engine::Runtime::Step(1.0f / 60);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    frames.longestMs =
        std::max(frames.longestMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    frames.longestCpuMs =
        std::max(frames.longestCpuMs, (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6);
    if (!fired && event()) fired = true;
    if (Flushed()) {
      frames.done = true;
      break;
    }
    next += std::chrono::microseconds(16667);
    if (next < Clock::now()) next = Clock::now();
    std::this_thread::sleep_until(next);
  }
  frames.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return frames;
}

// A moment somewhere between a tenth and nine tenths of the flush.
long RandomMoment() {
  std::mt19937 random{std::random_device{}()};
  return std::uniform_int_distribution<long>(kCount / 10, kCount * 9 / 10)(random);
}

// `sent`: the messages the measured session had to send.
void Report(benchmark::State& state, const Frames& frames, long stored, const char* what, long sent = kCount) {
  state.SetIterationTime(frames.seconds);
  state.counters["msg_per_s"] = sent / frames.seconds;
  state.counters["longest_frame_ms"] = frames.longestMs;
  state.counters["longest_frame_cpu_ms"] = frames.longestCpuMs;
  state.counters["lost"] = static_cast<double>(kCount - stored);
  std::printf("\nflush_bench %s: %.0f msg/s, longest frame %.2f ms (main thread busy %.2f ms of it), lost %ld%s\n",
              what, sent / frames.seconds, frames.longestMs, frames.longestCpuMs, kCount - stored,
              frames.done ? "" : " (not finished)");
}

void Undisturbed(benchmark::State& state) {
  engine::Log::consoleLevel(engine::LogLevel::Error);
  for (auto _ : state) {
    Setup setup;
    setup.StartGame();
    const Frames frames = RunFrames();
    Report(state, frames, setup.Stored(), "undisturbed");
  }
}

void LinkCut(benchmark::State& state) {
  engine::Log::consoleLevel(engine::LogLevel::Error);
  for (auto _ : state) {
    Setup setup;
    setup.StartGame();
    const long moment = RandomMoment();
    const Frames frames = RunFrames([&] {
      if (static_cast<long>(Zembra::NetManager::Instance().queueImportantMessage().size()) > kCount - moment)
        return false;
      setup.server->post("/admin/drop");
      return true;
    });
    Report(state, frames, setup.Stored(), "link cut");
  }
}

void ServerStopsReading(benchmark::State& state) {
  engine::Log::consoleLevel(engine::LogLevel::Error);
  for (auto _ : state) {
    Setup setup;
    setup.StartGame();
    const long moment = RandomMoment();
    Clock::time_point stoppedAt{};
    const Frames frames = RunFrames([&] {
      if (stoppedAt == Clock::time_point{}) {
        if (static_cast<long>(Zembra::NetManager::Instance().queueImportantMessage().size()) > kCount - moment)
          return false;
        kill(setup.server->pid(), SIGSTOP);  // past the client's ping timeout of 2 s
        stoppedAt = Clock::now();
        return false;
      }
      if (Clock::now() - stoppedAt < std::chrono::seconds(4)) return false;
      kill(setup.server->pid(), SIGCONT);
      return true;
    });
    Report(state, frames, setup.Stored(), "server stopped reading for 4 s");
  }
}

void GameKilled(benchmark::State& state) {
  engine::Log::consoleLevel(engine::LogLevel::Error);
  for (auto _ : state) {
    Setup setup;
    const long moment = RandomMoment();
    const pid_t game = fork();
    if (game == 0) {  // the first session, killed part-way
      setup.StartGame();
      RunFrames();
      _exit(0);
    }
    while (setup.Stored() < moment) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    const long storedAtKill = setup.Stored();
    long waiting = 0;
    {
      // What the next session finds (the file and what beside it says was acknowledged).
      Zembra::OfflineQueue left;
      left.Load(setup.dir / Zembra::QueueFile::kFileName);
      waiting = static_cast<long>(left.size());
    }
    setup.StartGame();  // the next session
    const Frames frames = RunFrames();
    std::printf("\nflush_bench: killed with %ld stored and %ld waiting (%ld of them stored already)\n", storedAtKill,
                waiting, std::max(0L, storedAtKill + waiting - kCount));
    Report(state, frames, setup.Stored(), "game killed, next session", waiting);
  }
}

// The resident memory of this process, in megabytes.
double ResidentMb() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// With the server's rate limit on (it pauses reading a fast sender), the server drops
// the connection at a random moment of the flush: how long until the game knows.
void RateLimitedDrop(benchmark::State& state) {
  engine::Log::consoleLevel(engine::LogLevel::Error);
  for (auto _ : state) {
    Setup setup(/*rateLimited=*/true);
    setup.StartGame();
    const long moment = std::min<long>(RandomMoment(), 40000);  // the limit lets about 2,000 a second through
    Clock::time_point droppedAt{};
    double noticed = -1;
    const Frames frames = RunFrames(
        [&] {
          if (droppedAt == Clock::time_point{}) {
            if (setup.Stored() < moment) return false;
            setup.server->post("/admin/drop");
            droppedAt = Clock::now();
            return false;
          }
          if (Zembra::NetManager::Instance().manager()->connected()) return false;
          noticed = std::chrono::duration<double>(Clock::now() - droppedAt).count();
          return true;
        },
        std::chrono::seconds(90));
    (void)frames;
    state.SetIterationTime(std::max(noticed, 0.0));
    state.counters["noticed_after_s"] = noticed;
    std::printf("\nflush_bench rate-limited drop after %ld stored: noticed after %.1f s%s\n", moment, noticed,
                noticed < 0 ? " (never)" : "");
  }
}

// Frames as fast as the main thread runs them for `duration`: frames a second and the
// growth of resident memory from the first frame to the last.
struct Busy {
  double framesPerSecond = 0, growthMb = 0, peakGrowthMb = 0;
};
Busy RunFlat(std::chrono::seconds duration) {
  Busy busy;
  const double before = ResidentMb();
  const auto start = Clock::now();
  long frames = 0;
  while (Clock::now() - start < duration) {
    engine::Runtime::Step(1.0f / 60);
    if (++frames % 256 == 0) busy.peakGrowthMb = std::max(busy.peakGrowthMb, ResidentMb() - before);
  }
  busy.framesPerSecond = frames / std::chrono::duration<double>(Clock::now() - start).count();
  busy.growthMb = ResidentMb() - before;
  return busy;
}

// A server that answers every session, and then every 10 ms, with sc_init_session and
// acknowledges nothing, against the same game with no server at all (the quiet run).
void RepeatedSessionAnswer(benchmark::State& state) {
  engine::Log::consoleLevel(engine::LogLevel::Error);
  const char* given = std::getenv("ERRAND_REPEAT_SECONDS");
  const auto seconds = std::chrono::seconds(given ? std::max(1, std::atoi(given)) : 30);
  for (auto _ : state) {
    FakePeer repeating([](FakePeer::Conn& conn, int) {
      if (!conn.handshake(25000, 20000)) return;
      while (!conn.stopping()) {
        if (!conn.readable(std::chrono::milliseconds(10))) {
          conn.send(R"(42["sc_init_session",{"code":5}])");
          continue;
        }
        auto frame = conn.recv();
        if (!frame) return;
        if (frame->rfind(R"(42["cs_init_session")", 0) == 0) conn.send(R"(42["sc_init_session",{"code":5}])");
      }
    });
    Busy runs[2];
    for (int hostile = 0; hostile < 2; ++hostile) {
      Setup setup(false, 10000);
      setup.StartGame(hostile ? repeating.url() + "/publish/"
                              : "ws://127.0.0.1:" + std::to_string(deadPort()) + "/publish/");
      auto& net = Zembra::NetManager::Instance();
      const auto ready = Clock::now() + std::chrono::seconds(5);
      while (Clock::now() < ready && (hostile ? !net.isSessionStarted() : !net.queueImportantMessage().size()))
        engine::Runtime::Step(1.0f / 60);
      runs[hostile] = RunFlat(seconds);
    }
    const double ratio = runs[1].framesPerSecond / runs[0].framesPerSecond;
    state.SetIterationTime(static_cast<double>(seconds.count()));
    state.counters["frame_rate_ratio"] = ratio;
    state.counters["rss_growth_mb"] = runs[1].growthMb;
    std::printf(
        "\nflush_bench repeated session answer for %lld s: %.0f frames/s against %.0f quiet (%.2f of it), "
        "resident memory grew %.1f MB (at most %.1f MB; quiet %.1f MB)\n",
        static_cast<long long>(seconds.count()), runs[1].framesPerSecond, runs[0].framesPerSecond, ratio,
        runs[1].growthMb, runs[1].peakGrowthMb, runs[0].growthMb);
  }
}

}  // namespace

BENCHMARK(RateLimitedDrop)
    ->Name("TelemetryFlush/RateLimitedDrop")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RepeatedSessionAnswer)
    ->Name("TelemetryFlush/10000/RepeatedSessionAnswer")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Undisturbed)
    ->Name("TelemetryFlush/100000/Undisturbed")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LinkCut)
    ->Name("TelemetryFlush/100000/LinkCut")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ServerStopsReading)
    ->Name("TelemetryFlush/100000/ServerStopsReading")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GameKilled)
    ->Name("TelemetryFlush/100000/GameKilled")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
