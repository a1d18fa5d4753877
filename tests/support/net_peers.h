// Test helpers for engine/net: the main-thread queue, the reference server as a child
// process, its admin API, a recorder of client events, and a scripted fake WebSocket peer.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/socketio_client.h"
#include "support/temp_dir.h"

namespace nettest {

using namespace std::chrono_literals;
using nlohmann::json;

// Stands in for the game's main-loop queue: the client posts, the test thread drains.
class MainQueue {
 public:
  engine::net::Dispatcher dispatcher();
  // Runs queued callbacks on this thread until done() holds or the timeout passes.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s);
  void runFor(std::chrono::milliseconds duration);  // drains for a while (to see that nothing happens)
  std::size_t pending() const;
  void drain();

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
};

// Records the client's events (handlers check that they run on the test's main thread).
class Recorder {
 public:
  void listen(engine::net::SocketIoClient& client, const std::vector<std::string>& events);
  void listenLifecycle(engine::net::SocketIoClient& client);
  int count(const std::string& event) const;
  json last(const std::string& event) const;  // args of the last such event, null if none
  std::vector<json> all(const std::string& event) const;
  int offMainThread() const { return offMain_; }

 private:
  std::thread::id main_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, json>> seen_;
  std::atomic<int> offMain_{0};
};

// node tools/telemetry-server/server.js as a child process on 127.0.0.1.
class ServerProcess {
 public:
  struct Options {
    int port = 0;        // 0: a free one
    std::string db;      // empty: a fresh file in a temporary folder
    std::string config;  // JSON text of --config; empty: none
    std::vector<std::string> extraArgs;
  };
  explicit ServerProcess(Options options);
  ServerProcess() : ServerProcess(Options{}) {}
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }
  const std::string& db() const { return db_; }
  int pid() const { return pid_; }
  void stop();  // SIGTERM and wait

  json get(const std::string& target) const;
  json post(const std::string& target, const json& body = json::object()) const;
  const std::string& adminToken() const { return token_; }

 private:
  std::string token_ = "errand-test-admin-token";
  int pid_ = -1;
  int port_ = 0;
  engine::testing::TempDir dir_;
  std::string db_;
};

// A self-signed certificate for "localhost" (with its key), made by the openssl tool in
// a fresh folder that goes with it: what a wss server in a test presents.
class LocalhostCertificate {
 public:
  LocalhostCertificate();

  const std::string& cert() const { return cert_; }
  const std::string& key() const { return key_; }

 private:
  engine::testing::TempDir dir_;
  std::string cert_, key_;
};

// A WebSocket peer that speaks just enough Engine.IO to script misbehaviour.
class FakePeer {
 public:
  class Conn {
   public:
    virtual ~Conn() = default;
    virtual void send(const std::string& frame) = 0;
    virtual void sendBinary(const std::string& bytes) = 0;
    // Bytes straight onto the TCP stream, outside any WebSocket framing of ours.
    virtual void sendRaw(const std::string& bytes) = 0;
    virtual std::optional<std::string> recv() = 0;  // nullopt once closed
    // Whether bytes arrive within `wait` (then recv() has something to read).
    virtual bool readable(std::chrono::milliseconds wait) = 0;
    // Open packet with these timings, expect "40", answer the namespace ack.
    bool handshake(int pingIntervalMs, int pingTimeoutMs);
    void readUntilClosed() {
      while (recv()) {
      }
    }
    bool stopping() const { return stop_ && *stop_; }  // the peer is being destroyed
    std::string target;                                // the request's path and query
    const std::atomic<bool>* stop_ = nullptr;
  };
  using Script = std::function<void(Conn&, int index)>;  // index: 0 for the first connection

  explicit FakePeer(Script script);
  ~FakePeer();
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }
  int connections() const { return connections_; }

 private:
  struct State;
  std::shared_ptr<State> state_;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A TCP proxy on 127.0.0.1 to a port there: what a phone's network does to a connection.
// Its first connection forwards until the server's bytes hold `stallAfter`, then goes
// half-open: both sockets stay open, every byte either way is read and dropped. Later
// connections forward as they should.
class StallingProxy {
 public:
  StallingProxy(int targetPort, std::string stallAfter);
  ~StallingProxy();
  StallingProxy(const StallingProxy&) = delete;
  StallingProxy& operator=(const StallingProxy&) = delete;
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }
  int connections() const;
  bool stalled() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  int port_ = 0;
};

// A port on 127.0.0.1 with nothing listening.
int deadPort();

// The client options the tests start from: the reference server's path, callbacks run
// through `queue`, and quick retries that keep the suites fast.
engine::net::SocketIoOptions testOptions(const std::string& url, MainQueue& queue);

}  // namespace nettest
