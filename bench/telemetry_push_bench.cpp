// What queueing one important report costs the main thread (OfflineQueue::Push, which
// writes it to the queue file before it returns) with a queue of about 32 MB (the default
// bound) in the data folder: quiet, and while the queue's flush has the file rewritten
// on the writer's thread (acknowledgements coming in, a frame every 16 ms). Reports the
// median, mean and longest time per report, wall clock and main-thread processor time.
// ERRAND_PUSH_MB sets another queue size; the folder is made in $TMPDIR (default /tmp).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/settings.h"
#include "telemetry/offline_queue.h"
#include "telemetry/queue_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double QueueMegabytes() {
  const char* given = std::getenv("ERRAND_PUSH_MB");
  return given ? std::max(0.1, std::atof(given)) : 31.5;  // just under the 32 MB bound
}

std::unique_ptr<Zembra::CSAdLog> Ad(const std::string& id) {
  return std::make_unique<Zembra::CSAdLog>(id, "RewardedVideo", "ad-unit", "network", "name", "revive", 7);
}

struct Folder {
  std::filesystem::path dir, file;
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/push-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    file = dir / Zembra::QueueFile::kFileName;
    Zembra::MessageQueue queue;
    std::size_t bytes = 0;
    for (int i = 0; bytes < QueueMegabytes() * (1 << 20); ++i) {
      queue.emplace_back(Ad("bench-" + std::to_string(i)));
      bytes += queue.back().bytes();
    }
    Zembra::QueueFile::Write(file, queue);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void Report(benchmark::State& state, const char* name, std::vector<double> wall, std::vector<double> cpu,
            std::size_t queued, std::size_t fileBytes) {
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  const auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / v.size();
  };
  state.counters["median_ms"] = wall[wall.size() / 2];
  state.counters["mean_ms"] = mean(wall);
  state.counters["max_ms"] = wall.back();
  state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
  std::printf(
      "\npush_bench %s: %zu reports beside %zu queued (%.1f MB file): median %.3f ms, mean %.3f ms, "
      "longest %.3f ms of main thread; processor %.3f ms median\n",
      name, wall.size(), queued, fileBytes / 1048576.0, wall[wall.size() / 2], mean(wall), wall.back(),
      cpu[cpu.size() / 2]);
}

// One report at a time, nothing else going on.
void Quiet(benchmark::State& state) {
  engine::Settings::Set(Zembra::OfflineQueue::kMaxMegabytesSetting, "32");
  for (auto _ : state) {
    Folder folder;
    Zembra::OfflineQueue queue;
    queue.Load(folder.file);
    std::vector<double> wall, cpu;
    for (int i = 0; i < 30; ++i) {
      const auto start = Clock::now();
      const double cpu0 = CpuMs();
      queue.Push(Ad("quiet-" + std::to_string(i)));
      cpu.push_back(CpuMs() - cpu0);
      wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    queue.WaitForSaves();
    Report(state, "quiet", wall, cpu, queue.size(), std::filesystem::file_size(folder.file));
  }
}

// A report a frame while the flush's acknowledgements (50 a frame) have the file
// rewritten in the background.
void DuringFlush(benchmark::State& state) {
  engine::Settings::Set(Zembra::OfflineQueue::kMaxMegabytesSetting, "32");
  for (auto _ : state) {
    Folder folder;
    Zembra::OfflineQueue queue;
    queue.Load(folder.file);
    std::vector<double> wall, cpu;
    for (int frame = 0; frame < 90; ++frame) {
      for (int i = 0; i < 50 && !queue.empty(); ++i) queue.Remove(std::string(queue[0].id()));
      queue.SaveSoon();
      const auto start = Clock::now();
      const double cpu0 = CpuMs();
      queue.Push(Ad("flush-" + std::to_string(frame)));
      cpu.push_back(CpuMs() - cpu0);
      wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    queue.WaitForSaves();
    Report(state, "during flush", wall, cpu, queue.size(), std::filesystem::file_size(folder.file));
  }
}

}  // namespace

BENCHMARK(Quiet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DuringFlush)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
