// Cost of one committed write and one read of the persistent store, per operation:
// median and 99th percentile in nanoseconds. The file lives in the temporary folder
// (override with ERRAND_STORE_BENCH_DIR to measure another disk).
#include "engine/core/store.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path BenchDir() {
  const char* dir = std::getenv("ERRAND_STORE_BENCH_DIR");
  const fs::path base = dir != nullptr ? fs::path(dir) : fs::temp_directory_path();
  return base / ("errand_store_bench_" + std::to_string(::getpid()));
}

// Reports p50, p99 and max of the per-operation times and feeds them to the manual timer.
class Samples {
 public:
  explicit Samples(std::size_t reserve) { ns_.reserve(reserve); }
  void Add(benchmark::State& state, Clock::duration d) {
    state.SetIterationTime(std::chrono::duration<double>(d).count());
    ns_.push_back(static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()));
  }
  void Report(benchmark::State& state) {
    if (ns_.empty()) return;
    std::sort(ns_.begin(), ns_.end());
    state.counters["p50_ns"] = At(0.50);
    state.counters["p99_ns"] = At(0.99);
    // WAL checkpoints (an fsync every ~1000 pages) land beyond p99 and lift the mean.
    state.counters["max_ns"] = ns_.back();
  }

 private:
  double At(double q) const { return ns_[static_cast<std::size_t>(q * static_cast<double>(ns_.size() - 1))]; }
  std::vector<double> ns_;
};

void BM_StoreSetInt(benchmark::State& state) {
  const fs::path dir = BenchDir();
  {
    engine::Store store = engine::Store::Open(dir / "prefs.sqlite3");
    Samples samples(static_cast<std::size_t>(state.max_iterations));
    std::int64_t value = 0;
    for (auto _ : state) {
      const auto start = Clock::now();
      store.SetInt("coins", ++value);
      samples.Add(state, Clock::now() - start);
    }
    samples.Report(state);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_StoreSetInt)->UseManualTime()->Iterations(20000);

void BM_StoreGetInt(benchmark::State& state) {
  const fs::path dir = BenchDir();
  {
    engine::Store store = engine::Store::Open(dir / "prefs.sqlite3");
    store.SetInt("coins", 42);
    Samples samples(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(store.GetInt("coins"));
      samples.Add(state, Clock::now() - start);
    }
    samples.Report(state);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_StoreGetInt)->UseManualTime()->Iterations(200000);

}  // namespace
