// 10,000 "cs_level_log" events to the reference telemetry server: our C++ client against
// Node's socket.io-client, in one run against one server. The clock runs from the first
// emit to the acknowledgement of the last one (the server handles a socket's events in
// order, so that ack means all were received), and the server's count is checked after.
// The Acked pair sends each event as the offline queue does: with a message id and an
// acknowledgement of its own, the clock stopping at the last acknowledgement.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/net/socketio_client.h"
#include "support/net_peers.h"  // the server process and the main-thread queue

using namespace nettest;

namespace {

constexpr int kCount = 10000;

ServerProcess& server() {
  static ServerProcess instance;
  return instance;
}

long storedLevelLogs() {
  auto counts = server().get("/admin/stats")["counts"];
  return counts.contains("cs_level_log") ? counts["cs_level_log"].get<long>() : 0;
}

struct Best {
  const char* what;
  double cpp = 0, node = 0;  // messages per second, best round
  ~Best() {
    if (cpp > 0 && node > 0)
      std::printf("\nnet_bench%s: C++ %.0f msg/s, Node socket.io-client %.0f msg/s, ratio C++/Node %.2f\n", what, cpp,
                  node, cpp / node);
  }
} best{""}, bestAcked{" (an ack for each)"};

json levelLog(int i) {
  return {{"level", 1 + i % 40}, {"difficulty", "normal"}, {"duration", 37 + i % 60},
          {"status", "pass"},    {"where", "GamePlay"},    {"clientTime", 1700000000000LL + i}};
}

void CppClient(benchmark::State& state, bool ackEach) {
  Best& record = ackEach ? bestAcked : best;
  for (auto _ : state) {
    MainQueue queue;
    engine::net::SocketIoOptions options;
    options.url = server().url();
    options.path = "/publish/";
    options.query = {{"version", "1.0"}, {"platform", "android"}, {"bench", "cpp"}};
    options.post = queue.dispatcher();
    options.maxBufferedEmits = kCount;
    engine::net::SocketIoClient client(options);
    bool connected = false, acked = false;
    client.on("connect", [&](const json&) { connected = true; });
    client.open();
    if (!queue.runUntil([&] { return connected; }, 10s)) return state.SkipWithError("no connection");
    const long before = storedLevelLogs();

    const auto start = std::chrono::steady_clock::now();
    int acks = 0;
    if (ackEach) {
      for (int i = 0; i < kCount; ++i)
        client.emitArgs(
            "cs_level_log",
            json::array({levelLog(i), {{"messageId", "cpp-" + std::to_string(before) + "-" + std::to_string(i)}}}),
            [&](const json&) { acked = ++acks == kCount; });
    } else {
      for (int i = 0; i < kCount - 1; ++i) client.emit("cs_level_log", levelLog(i));
      client.emit("cs_level_log", levelLog(kCount - 1), [&](const json&) { acked = true; });
    }
    if (!queue.runUntil([&] { return acked; }, 60s)) return state.SkipWithError("no acknowledgement");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    state.SetIterationTime(seconds);
    if (storedLevelLogs() - before != kCount) return state.SkipWithError("the server did not store every event");
    record.cpp = std::max(record.cpp, kCount / seconds);
  }
  state.counters["msg_per_s"] = record.cpp;
}

void NodeClient(benchmark::State& state, bool ackEach) {
  Best& record = ackEach ? bestAcked : best;
  const std::string command = "node " ERRAND_SOURCE_DIR "/tools/telemetry-server/bench/emit-bench.js " +
                              server().url() + " " + std::to_string(kCount) + (ackEach ? " ack-each" : "");
  for (auto _ : state) {
    const long before = storedLevelLogs();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return state.SkipWithError("cannot start node");
    std::string out;
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, pipe.get())) out += chunk;
    auto result = json::parse(out, nullptr, false);
    if (!result.is_object() || !result.contains("seconds")) return state.SkipWithError(("node said: " + out).c_str());
    const double seconds = result["seconds"];
    state.SetIterationTime(seconds);
    if (storedLevelLogs() - before != kCount) return state.SkipWithError("the server did not store every event");
    record.node = std::max(record.node, kCount / seconds);
  }
  state.counters["msg_per_s"] = record.node;
}

}  // namespace

BENCHMARK_CAPTURE(CppClient, plain, false)
    ->Name("SocketIo/Cpp/10000_cs_level_log")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NodeClient, plain, false)
    ->Name("SocketIo/Node/10000_cs_level_log")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CppClient, acked, true)
    ->Name("SocketIo/Cpp/10000_cs_level_log_acked")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NodeClient, acked, true)
    ->Name("SocketIo/Node/10000_cs_level_log_acked")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
