/*
 * Runs both ends of a client's connection inside one test process, with real sockets on loopback.
 * Client callbacks are queued from whichever thread posts them and run when the test thread drains
 * the queue, where handlers record what arrived. The far end is a child server process reached
 * over HTTP, a scripted WebSocket peer on its own thread, or a forwarding proxy with two threads
 * per connection. The threaded helpers keep their sockets and stop flag in a shared state, and
 * their destructors set the flag, shut sockets down to wake blocked calls, then join.
 */
#include "support/net_peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace nettest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// ---- MainQueue ----

engine::net::Dispatcher MainQueue::dispatcher() {
  // The returned function keeps a bare pointer to this queue, so the queue must outlive whoever
  // holds it.
  return [this](std::function<void()> callback) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(callback));
    }
    wake_.notify_one();
  };
}

// Takes the whole queue in one swap and runs it unlocked, so a callback may post again without
// deadlock. What it posts waits for the next drain: with three queued and one of them posting a
// fourth, three run and pending() is then 1.
void MainQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  for (auto& callback : batch) callback();
}

bool MainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Draining and testing come before the deadline check, so even a zero timeout runs what is
    // queued and asks done() once.
    drain();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::unique_lock lock(mutex_);
    // The wait is cut into 10 ms slices because done() may depend on something that changes
    // without a post, such as a peer's connection count. The lock ends with this pass, before
    // drain() takes the mutex again.
    wake_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + 10ms),
                     [&] { return !queue_.empty(); });
  }
}

void MainQueue::runFor(std::chrono::milliseconds duration) {
  runUntil([] { return false; }, duration);
}

std::size_t MainQueue::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

// ---- Recorder ----

void Recorder::listen(engine::net::SocketIoClient& client, const std::vector<std::string>& events) {
  for (const auto& event : events) {
    // The handler keeps a pointer to this recorder, which must outlive the handler. The event name
    // is copied because the loop's reference ends with the call.
    client.on(event, [this, event](const json& args) {
      // Compares with the thread that constructed the recorder. A call on another thread is
      // counted and still recorded, so a test sees both facts.
      if (std::this_thread::get_id() != main_) ++offMain_;
      std::lock_guard lock(mutex_);
      seen_.emplace_back(event, args);
    });
  }
}

void Recorder::listenLifecycle(engine::net::SocketIoClient& client) {
  listen(client, {"connect", "disconnect", "error", "reconnect", "reconnecting", "reconnect_attempt", "reconnect_error",
                  "reconnect_failed"});
}

int Recorder::count(const std::string& event) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& [name, args] : seen_) n += name == event;
  return n;
}

// Walks from the newest entry back. An event recorded with null args gives the same result as no
// event; count() tells them apart.
json Recorder::last(const std::string& event) const {
  std::lock_guard lock(mutex_);
  for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
    if (it->first == event) return it->second;
  return nullptr;
}

std::vector<json> Recorder::all(const std::string& event) const {
  std::lock_guard lock(mutex_);
  std::vector<json> out;
  for (const auto& [name, args] : seen_)
    if (name == event) out.push_back(args);
  return out;
}

// ---- ServerProcess ----

namespace {

// One blocking exchange on a connection of its own. Failing to connect, write or read throws, as
// does a status other than 200 or a body that isn't JSON, so a returned value means the server
// answered 200.
json httpRequest(int port, const std::string& token, http::verb verb, const std::string& target,
                 const std::string& body) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(5s);
  stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
  http::request<http::string_body> request(verb, target, 11);
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::content_type, "application/json");
  request.set(http::field::authorization, "Bearer " + token);
  request.body() = body;
  // Derives the length header from the body, so it has to follow the body's assignment.
  request.prepare_payload();
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  beast::error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  if (response.result_int() != 200)
    throw std::runtime_error(target + " answered " + std::to_string(response.result_int()) + ": " + response.body());
  return json::parse(response.body());
}

}  // namespace

// Returns once the child has announced its port, or throws after ending it. The files it writes
// are closed at the end of their statements, so their contents are on disk before the fork.
ServerProcess::ServerProcess(Options options) {
  db_ = options.db.empty() ? (dir_ / "telemetry.sqlite3").string() : options.db;
  // The admin API needs a token, and the tests use the endpoints that only tests have.
  std::ofstream(dir_ / "admin-token") << token_ << "\n";

  std::vector<std::string> args = {"node",
                                   std::string(ERRAND_SOURCE_DIR) + "/tools/telemetry-server/server.js",
                                   "--port",
                                   std::to_string(options.port),
                                   "--db",
                                   db_,
                                   "--admin-token-file",
                                   (dir_ / "admin-token").string(),
                                   "--test-endpoints",
                                   "--quiet"};
  if (!options.config.empty()) {
    std::ofstream(dir_ / "config.json") << options.config;
    args.insert(args.end(), {"--config", (dir_ / "config.json").string()});
  }
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());

  int out[2];
  // Close-on-exec drops both pipe ends in the server, while the copy dup2 makes on stdout lacks
  // the flag and survives the exec.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    // Linux ties this signal to the thread that forked, not to the whole process: the thread
    // constructing the server has to live as long as the server is needed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // no stray servers when a test dies
    dup2(out[1], STDOUT_FILENO);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, STDIN_FILENO);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp("node", argv.data());
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the test
    // process.
    _exit(127);
  }
  // With the parent's write end gone, a server that dies early gives end of file at once, instead
  // of holding the loop until the 15 s are over.
  close(out[1]);

  // Wait for "listening on 127.0.0.1:PORT".
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  std::smatch match;
  static const std::regex listening("listening on [0-9.]+:([0-9]+)");
  while (!std::regex_search(text, match, listening)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd{out[0], POLLIN, 0};
    char chunk[256];
    ssize_t n = 0;
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0 ||
        (n = read(out[0], chunk, sizeof chunk)) <= 0) {
      close(out[0]);
      // The destructor doesn't run when the constructor throws, so the child has to be ended and
      // reaped here.
      stop();
      throw std::runtime_error("telemetry server did not start; it said: " + text);
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
  close(out[0]);  // --quiet: it prints nothing more
  // The match points into text, which must stay unchanged up to here.
  port_ = std::stoi(match[1]);
}

// The body runs before the members are destroyed, so the server has ended before its temporary
// folder goes.
ServerProcess::~ServerProcess() { stop(); }

// Can be called repeatedly: pid_ becomes -1 once the child is reaped. The guard matters, since
// kill() with -1 would signal every process the user may signal.
void ServerProcess::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 300; ++i) {  // 3 s, then for sure
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(10ms);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

json ServerProcess::get(const std::string& target) const {
  return httpRequest(port_, token_, http::verb::get, target, "");
}
json ServerProcess::post(const std::string& target, const json& body) const {
  return httpRequest(port_, token_, http::verb::post, target, body.dump());
}

// ---- FakePeer ----

namespace {

class BeastConn final : public FakePeer::Conn {
 public:
  explicit BeastConn(tcp::socket socket) : ws_(std::move(socket)) {}
  // Reads the upgrade request itself rather than leaving it to the stream, so that the script can
  // see which path and query were asked for.
  bool accept() {
    beast::error_code ec;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::read(ws_.next_layer(), buffer, request, ec);
    if (ec) return false;
    target = std::string(request.target());
    ws_.accept(request, ec);
    ws_.text(true);
    return !ec;
  }
  // Write errors are dropped here and in the other senders; a script learns that the connection is
  // gone when recv() returns nullopt.
  void send(const std::string& frame) override {
    beast::error_code ec;
    ws_.write(asio::buffer(frame), ec);
  }
  void sendBinary(const std::string& bytes) override {
    beast::error_code ec;
    ws_.binary(true);
    ws_.write(asio::buffer(bytes), ec);
    // The message type sticks to the stream, so it is put back for the next send().
    ws_.text(true);
  }
  std::optional<std::string> recv() override {
    beast::error_code ec;
    beast::flat_buffer buffer;
    ws_.read(buffer, ec);
    if (ec) return std::nullopt;
    return beast::buffers_to_string(buffer.data());
  }
  void sendRaw(const std::string& bytes) override {
    beast::error_code ec;
    asio::write(ws_.next_layer(), asio::buffer(bytes), ec);
  }
  bool readable(std::chrono::milliseconds wait) override {
    pollfd p{fd(), POLLIN, 0};
    // A closed connection counts as readable too: recv() then returns nullopt.
    return ::poll(&p, 1, static_cast<int>(wait.count())) != 0;
  }
  int fd() { return ws_.next_layer().native_handle(); }

 private:
  websocket::stream<tcp::socket> ws_;
};

}  // namespace

// The open packet goes first because the client waits for it before asking for the namespace. The
// answer must be exactly "40": a connect packet with a payload, such as "40{}", makes this return
// false.
bool FakePeer::Conn::handshake(int pingIntervalMs, int pingTimeoutMs) {
  send("0" + json{{"sid", "fake-engine-sid"},
                  {"upgrades", json::array()},
                  {"pingInterval", pingIntervalMs},
                  {"pingTimeout", pingTimeoutMs},
                  {"maxPayload", 1000000}}
                 .dump());
  auto connect = recv();
  if (!connect || *connect != "40") return false;
  send("40{\"sid\":\"fake-socket-sid\"}");
  return true;
}

struct FakePeer::State {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  int activeFd = -1;
};

// Serves one connection at a time: another client waits in the listen backlog until the script
// returns. The port is chosen by the kernel and read back before the thread starts, so url() is
// valid once the constructor ends.
FakePeer::FakePeer(Script script) : state_(std::make_shared<State>()) {
  auto& acceptor = state_->acceptor;
  tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  acceptor.open(endpoint.protocol());
  acceptor.set_option(tcp::acceptor::reuse_address(true));
  acceptor.bind(endpoint);
  acceptor.listen();
  // A non-blocking accept fails at once when nobody is waiting, which lets the loop look at the
  // stop flag about every 2 ms.
  acceptor.non_blocking(true);
  port_ = acceptor.local_endpoint().port();
  thread_ = std::thread([this, script = std::move(script), state = state_] {
    for (int index = 0; !state->stop;) {
      beast::error_code ec;
      tcp::socket socket(state->io);
      state->acceptor.accept(socket, ec);
      if (ec) {
        std::this_thread::sleep_for(2ms);
        continue;
      }
      socket.non_blocking(false);
      BeastConn conn(std::move(socket));
      conn.stop_ = &state->stop;
      {
        std::lock_guard lock(state->mutex);
        state->activeFd = conn.fd();
      }
      ++connections_;
      // The index advances after a successful upgrade, the connection count on each TCP accept. If
      // the first client fails its upgrade, connections() is 1 and the next client still gets
      // index 0.
      if (conn.accept()) script(conn, index++);
      std::lock_guard lock(state->mutex);
      // Cleared before conn is destroyed and closes the socket, so the destructor can't shut down
      // a descriptor number that has since been reused.
      state->activeFd = -1;
    }
  });
}

FakePeer::~FakePeer() {
  state_->stop = true;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->activeFd >= 0) ::shutdown(state_->activeFd, SHUT_RDWR);  // wakes a blocked read
  }
  // Waits for the running script to return, so a script that loops without reading should check
  // stopping().
  thread_.join();
}

engine::net::SocketIoOptions testOptions(const std::string& url, MainQueue& queue) {
  engine::net::SocketIoOptions o;
  o.url = url;
  o.path = "/publish/";
  o.post = queue.dispatcher();
  o.backoff = {20ms, 100ms, 0.5};
  return o;
}

// ---- StallingProxy ----

struct StallingProxy::State {
  int listenFd = -1;
  int targetPort = 0;
  std::string stallAfter;
  std::atomic<bool> stop{false}, stalled{false};
  std::atomic<int> connections{0};
  std::mutex mutex;
  std::vector<int> fds;
  std::vector<std::thread> threads;

  // Copies `from` to `to` until either closes; on the stalling connection, past the mark
  // (looked for in what the server says), reads and drops.
  void pump(int from, int to, bool fromServer, bool stalling) {
    std::string seen;
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      // Reading goes on after the stall so that the sender's writes keep succeeding and TCP gives
      // it no hint.
      if (stalling && stalled) continue;
      if (::send(to, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) < 0) break;
      if (stalling && fromServer) {
        seen.append(buffer, static_cast<std::size_t>(n));
        // Set after the send above, so the mark itself, and whatever shared its read, still
        // reaches the client.
        if (seen.find(stallAfter) != std::string::npos) stalled = true;
        // Keeps enough of the tail to find a mark split over two reads. With a 10-byte mark, the
        // text grows to at most 20 bytes between reads, and beyond that is cut to its last 10.
        if (seen.size() > 2 * stallAfter.size()) seen.erase(0, seen.size() - stallAfter.size());
      }
    }
    if (!stop) {  // an end either way ends the other direction too, as a real link would
      ::shutdown(from, SHUT_RDWR);
      ::shutdown(to, SHUT_RDWR);
    }
  }
};

StallingProxy::StallingProxy(int targetPort, std::string stallAfter) : state_(std::make_shared<State>()) {
  state_->targetPort = targetPort;
  state_->stallAfter = std::move(stallAfter);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("proxy: cannot listen");
  port_ = ntohs(address.sin_port);
  state_->listenFd = fd;
  // Held so that the accepting thread is stored first, before it can add pumps; the destructor
  // relies on it being at the front.
  std::lock_guard lock(state_->mutex);
  state_->threads.emplace_back([state = state_] {
    for (int index = 0;; ++index) {
      const int client = ::accept4(state->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;  // closed by the destructor
      const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in target{};
      target.sin_family = AF_INET;
      target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      target.sin_port = htons(static_cast<std::uint16_t>(state->targetPort));
      // A refused connection uses up its index but isn't counted: if client 0 finds no server,
      // client 1 forwards normally and nothing stalls.
      if (::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(client);
        ::close(server);
        continue;
      }
      ++state->connections;
      const bool stalling = index == 0;
      // The stop check and the registration share one lock with the destructor: either it finds
      // these sockets and shuts them down, or this thread sees the stop and closes them.
      std::lock_guard lock(state->mutex);
      if (state->stop) {
        ::close(client);
        ::close(server);
        return;
      }
      state->fds.insert(state->fds.end(), {client, server});
      state->threads.emplace_back([state, client, server, stalling] { state->pump(client, server, false, stalling); });
      state->threads.emplace_back([state, client, server, stalling] { state->pump(server, client, true, stalling); });
    }
  });
}

StallingProxy::~StallingProxy() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
    ::shutdown(state_->listenFd, SHUT_RDWR);
    // Shut down but not closed: pumps may still be using these numbers, and a closed one could be
    // handed to another socket.
    for (const int fd : state_->fds) ::shutdown(fd, SHUT_RDWR);
  }
  // The accepting thread may still add pumps until it sees the stop: join it first.
  std::thread acceptor;
  {
    std::lock_guard lock(state_->mutex);
    acceptor = std::move(state_->threads.front());
  }
  // Joined without the lock, which the accepting thread may need to finish its last pass.
  acceptor.join();
  {
    std::lock_guard lock(state_->mutex);
    threads = std::move(state_->threads);
  }
  // The front entry was moved from above and is no longer joinable.
  for (auto& t : threads)
    if (t.joinable()) t.join();
  for (const int fd : state_->fds) ::close(fd);
  ::close(state_->listenFd);
}

int StallingProxy::connections() const { return state_->connections; }
bool StallingProxy::stalled() const { return state_->stalled; }

// Binding to port 0 makes the kernel pick a free port. Nothing holds it afterwards, so ask for it
// shortly before use.
int deadPort() {
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();  // closed again when we return
}

LocalhostCertificate::LocalhostCertificate() : dir_("certificate") {
  cert_ = (dir_ / "cert.pem").string();
  key_ = (dir_ / "key.pem").string();
  // The key is left unencrypted, so a server can load it without a passphrase. The certificate
  // names localhost alone: a client that checks the host has to connect to that name, not to
  // 127.0.0.1.
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
      "-addext subjectAltName=DNS:localhost -keyout " +
      key_ + " -out " + cert_ + " 2>/dev/null";
  if (std::system(make.c_str()) != 0) throw std::runtime_error("openssl could not make the test certificate");
}

}  // namespace nettest
