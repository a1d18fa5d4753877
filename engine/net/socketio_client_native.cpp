#include "engine/net/socketio_client.h"

#include <atomic>
#include <deque>
#include <future>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "engine/net/engineio.h"
#include "engine/net/impl/ws_transport.h"
#include "engine/net/socketio.h"
#include "engine/net/url.h"

namespace engine::net {

namespace asio = boost::asio;
using nlohmann::json;

namespace {

// The main-thread side: the user's handlers. Posted callbacks hold it by shared_ptr and do
// nothing once `alive` is false, so they are harmless after the client is gone.
struct Handlers {
  std::atomic<bool> alive{true};
  // Posted callbacks from the server's packets not yet run or discarded, and their text.
  std::atomic<std::size_t> pendingCallbacks{0}, pendingBytes{0};
  std::mutex mutex;
  std::unordered_map<std::string, std::vector<EventHandler>> events;
  std::unordered_map<std::uint64_t, EventHandler> acks;

  static void call(const EventHandler& handler, const json& args, const std::string& what, Handlers& self) {
    try {
      handler(args);
    } catch (const std::exception& e) {
      if (what != "error") self.dispatch("error", json::array({"handler of '" + what + "' threw: " + e.what()}));
    } catch (...) {
      if (what != "error") self.dispatch("error", json::array({"handler of '" + what + "' threw"}));
    }
  }

  // Runs on the main thread.
  void dispatch(const std::string& event, const json& args) {
    if (!alive) return;
    std::vector<EventHandler> list;
    {
      std::lock_guard lock(mutex);
      auto it = events.find(event);
      if (it == events.end()) return;
      list = it->second;  // a handler may call on()/off()
    }
    for (const auto& handler : list) {
      if (!alive) return;
      call(handler, args, event, *this);
    }
  }

  void dispatchAck(std::uint64_t id, const json& args) {
    if (!alive) return;
    EventHandler handler;
    {
      std::lock_guard lock(mutex);
      auto it = acks.find(id);
      if (it == acks.end()) return;
      handler = std::move(it->second);
      acks.erase(it);
    }
    call(handler, args, "ack", *this);
  }
};

// The client's own notifications; a server event of one of these names is not one.
bool isLifecycleEvent(const std::string& name) {
  static const char* const names[] = {"connect",   "connect_error",     "disconnect",      "disconnecting",
                                      "error",     "reconnect",         "reconnecting",    "reconnect_attempt",
                                      "reconnect_error", "reconnect_failed", "newListener", "removeListener"};
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

std::string normalisedPath(std::string path) {
  if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace

class SocketIoClient::Impl {
 public:
  explicit Impl(SocketIoOptions options) : options_(std::move(options)), work_(io_.get_executor()) {
    if (!options_.post) throw std::invalid_argument("SocketIoClient: a dispatcher (post) is required");
    auto url = parseUrl(options_.url);
    if (!url) throw std::invalid_argument("SocketIoClient: not a ws:// or wss:// URL: " + options_.url);
    url_ = *url;
    path_ = normalisedPath(!options_.path.empty() ? options_.path : url_.path != "/" ? url_.path : "/socket.io/");
    query_ = url_.query;
    for (const auto& [key, value] : options_.query) query_[key] = value;
    if (options_.nsp.empty()) options_.nsp = "/";
    if (url_.secure) {
      tls_.emplace(asio::ssl::context::tls_client);
      tls_->set_default_verify_paths();
      if (!options_.caFile.empty()) tls_->load_verify_file(options_.caFile);
    }
    thread_ = std::thread([this, done = std::move(donePromise_)]() mutable {
      run();
      done.set_value();
    });
  }

  ~Impl() {
    handlers_->alive = false;
    asio::post(io_, [this] {
      doClose();
      work_.reset();
    });
    if (done_.wait_for(options_.closeTimeout) != std::future_status::ready) io_.stop();
    thread_.join();
  }

  // ---- called on the main thread ----

  void open() { asio::post(io_, [this] { doOpen(); }); }
  void close() {
    {
      std::lock_guard lock(handlers_->mutex);
      handlers_->acks.clear();
    }
    asio::post(io_, [this] { doClose(); });
  }

  void on(const std::string& event, EventHandler handler) {
    std::lock_guard lock(handlers_->mutex);
    handlers_->events[event].push_back(std::move(handler));
  }
  void off(const std::string& event) {
    std::lock_guard lock(handlers_->mutex);
    handlers_->events.erase(event);
  }

  void emitArgs(const std::string& event, json args, EventHandler ack) {
    std::optional<std::uint64_t> id;
    if (ack) {
      id = nextAckId_++;
      std::lock_guard lock(handlers_->mutex);
      handlers_->acks[*id] = std::move(ack);
    }
    std::string frame =
        eio::encode(eio::PacketType::Message, sio::encode(sio::makeEvent(event, std::move(args), options_.nsp, id)));
    asio::post(io_, [this, frame = std::move(frame)]() mutable { sendOrBuffer(std::move(frame)); });
  }

  void setQuery(const std::string& key, const std::string& value) {
    std::lock_guard lock(queryMutex_);
    query_[key] = value;
  }
  void removeQuery(const std::string& key) {
    std::lock_guard lock(queryMutex_);
    query_.erase(key);
  }
  std::map<std::string, std::string> query() const {
    std::lock_guard lock(queryMutex_);
    return query_;
  }

  State state() const {
    std::lock_guard lock(statusMutex_);
    return state_;
  }
  std::string id() const {
    std::lock_guard lock(statusMutex_);
    return socketId_;
  }
  EngineInfo engineInfo() const {
    std::lock_guard lock(statusMutex_);
    return engineInfo_;
  }

 private:
  // ---- everything below runs on the network thread ----

  void run() {
    for (;;) {
      try {
        io_.run();
        return;
      } catch (const std::exception& e) {  // never let anything end the network thread
        notify("error", json::array({std::string("network thread: ") + e.what()}));
      } catch (...) {
        notify("error", json::array({"network thread: unknown exception"}));
      }
    }
  }

  void notify(const std::string& event, json args) {
    options_.post([handlers = handlers_, event, args = std::move(args)] { handlers->dispatch(event, args); });
  }

  // A notification caused by what the server sent (`bytes` of packet text): dropped, and
  // counted, while the main thread has too many of them waiting.
  void notifyFromPeer(const std::string& event, json args, std::size_t bytes) {
    Handlers& h = *handlers_;
    if (h.pendingCallbacks >= options_.maxPendingCallbacks || h.pendingBytes + bytes > options_.maxPendingBytes) {
      ++droppedFromPeer_;
      return;
    }
    if (droppedFromPeer_ > 0) {
      notify("error", json::array({"dropped " + std::to_string(droppedFromPeer_) +
                                   " server messages: the game fell behind reading them"}));
      droppedFromPeer_ = 0;
    }
    h.pendingCallbacks += 1;
    h.pendingBytes += bytes;
    // Released when the callback has run or been discarded unrun, whichever copy goes last.
    std::shared_ptr<void> held(nullptr, [handlers = handlers_, bytes](void*) {
      handlers->pendingCallbacks -= 1;
      handlers->pendingBytes -= bytes;
    });
    options_.post([handlers = handlers_, event, args = std::move(args), held = std::move(held)] {
      handlers->dispatch(event, args);
    });
  }

  bool awaitsAck(std::uint64_t id) {
    std::lock_guard lock(handlers_->mutex);
    return handlers_->acks.count(id) > 0;
  }

  void setState(State state, std::string socketId = {}) {
    std::lock_guard lock(statusMutex_);
    state_ = state;
    socketId_ = std::move(socketId);
  }

  void doOpen() {
    if (state() != State::Closed) return;
    userClosed_ = false;
    attempts_ = 0;
    reconnecting_ = false;
    startAttempt();
  }

  void doClose() {
    userClosed_ = true;
    ++generation_;
    reconnectTimer_.cancel();
    bool wasConnected = connected_;
    dropTransport(/*graceful=*/true);
    pending_.clear();
    setState(State::Closed);
    if (wasConnected) notify("disconnect", json::array({"io client disconnect"}));
  }

  void startAttempt() {
    ++generation_;
    engineOpen_ = false;
    connected_ = false;
    setState(reconnecting_ ? State::Reconnecting : State::Connecting);

    auto query = this->query();
    query["EIO"] = "4";
    query["transport"] = "websocket";
    std::string target = path_ + "?" + encodeQuery(query);

    const auto generation = generation_;
    impl::TransportHandlers handlers;
    handlers.onMessage = [this](std::string frame) { onFrame(frame); };
    handlers.onClose = [this](std::string reason) { onLost(std::move(reason), /*transportGone=*/true); };
    transport_ = impl::makeTransport(io_, tls_ ? &*tls_ : nullptr, url_.secure,
                                     {options_.connectTimeout, options_.maxPacketBytes}, std::move(handlers));
    // The whole attempt, up to the namespace ack, must fit in connectTimeout.
    armTimer(connectTimer_, options_.connectTimeout, generation, "connect timeout");
    transport_->start(url_, std::move(target));
  }

  void armTimer(asio::steady_timer& timer, std::chrono::milliseconds after, std::uint64_t generation,
                const char* reason) {
    timer.expires_after(after);
    timer.async_wait([this, generation, reason](boost::system::error_code ec) {
      if (!ec && generation == generation_) onLost(reason, false);
    });
  }

  void dropTransport(bool graceful) {
    connectTimer_.cancel();
    pingTimer_.cancel();
    if (transport_) {
      if (graceful && connected_)
        transport_->send(eio::encode(eio::PacketType::Message, sio::encode({sio::PacketType::Disconnect, options_.nsp})));
      transport_->close(graceful);
      transport_.reset();
    }
    connected_ = false;
    engineOpen_ = false;
  }

  // The link is gone (closed, failed, timed out, or refused by us): report and retry.
  void onLost(std::string reason, bool transportGone) {
    if (!transport_) return;
    if (transportGone) transport_.reset();
    ++generation_;
    const bool wasConnected = connected_;
    dropTransport(/*graceful=*/false);
    if (wasConnected) {
      notify("disconnect", json::array({reason}));
    } else {
      notify("error", json::array({reason}));
      if (reconnecting_) notify("reconnect_error", json::array({reason}));
    }
    scheduleReconnect();
  }

  void scheduleReconnect() {
    if (userClosed_ || !options_.reconnection) return setState(State::Closed);
    if (options_.reconnectionAttempts && attempts_ >= *options_.reconnectionAttempts) {
      setState(State::Closed);
      notify("reconnect_failed", json::array());
      return;
    }
    auto delay = backoffDelay(options_.backoff, attempts_, std::uniform_real_distribution<double>(0, 1)(random_));
    ++attempts_;
    reconnecting_ = true;
    setState(State::Reconnecting);
    const auto generation = generation_;
    reconnectTimer_.expires_after(delay);
    reconnectTimer_.async_wait([this, generation](boost::system::error_code ec) {
      if (ec || generation != generation_ || userClosed_) return;
      notify("reconnect_attempt", json::array({attempts_}));
      notify("reconnecting", json::array({attempts_}));
      startAttempt();
    });
  }

  void sendOrBuffer(std::string frame) {
    if (connected_ && transport_) return transport_->send(std::move(frame));
    pending_.push_back(std::move(frame));
    if (pending_.size() > options_.maxBufferedEmits) {
      pending_.pop_front();
      notify("error", json::array({"send buffer full: dropped the oldest message"}));
    }
  }

  void onFrame(const std::string& frame) {
    auto packet = eio::decode(frame);
    if (!packet) return notifyFromPeer("error", json::array({"malformed Engine.IO packet dropped"}), frame.size());
    switch (packet->type) {
      case eio::PacketType::Open: return onEngineOpen(packet->data);
      case eio::PacketType::Close: return onLost("transport close", false);
      case eio::PacketType::Ping:
        transport_->send(eio::encode(eio::PacketType::Pong, packet->data));
        armTimer(pingTimer_, engineInfo().pingInterval + engineInfo().pingTimeout, generation_, "ping timeout");
        return;
      case eio::PacketType::Message: return onSocketFrame(packet->data);
      case eio::PacketType::Pong:
      case eio::PacketType::Upgrade:
      case eio::PacketType::Noop: return;
    }
  }

  void onEngineOpen(const std::string& data) {
    if (engineOpen_) return;  // a second open packet means nothing
    auto info = eio::parseOpen(data);
    if (!info) return onLost("bad Engine.IO open packet", false);
    engineOpen_ = true;
    {
      std::lock_guard lock(statusMutex_);
      engineInfo_ = {info->sid, info->pingInterval, info->pingTimeout, info->maxPayload};
    }
    armTimer(pingTimer_, info->pingInterval + info->pingTimeout, generation_, "ping timeout");
    transport_->send(eio::encode(eio::PacketType::Message, sio::encode({sio::PacketType::Connect, options_.nsp})));
  }

  void onSocketFrame(const std::string& text) {
    if (!engineOpen_) return notifyFromPeer("error", json::array({"message before the open packet dropped"}), text.size());
    auto result = sio::decode(text);
    if (!result.packet)
      return notifyFromPeer("error", json::array({"malformed Socket.IO packet dropped: " + result.error}), text.size());
    auto& packet = *result.packet;
    if (packet.nsp != options_.nsp) return;
    switch (packet.type) {
      case sio::PacketType::Connect: {
        if (connected_) return;
        connectTimer_.cancel();
        connected_ = true;
        auto sid = packet.data.is_object() && packet.data.contains("sid") && packet.data["sid"].is_string()
                       ? packet.data["sid"].get<std::string>()
                       : std::string();
        setState(State::Connected, sid);
        if (reconnecting_) notify("reconnect", json::array({attempts_}));  // before "connect", as socket.io-client
        notify("connect", json::array());
        reconnecting_ = false;
        attempts_ = 0;
        while (!pending_.empty() && transport_) {
          transport_->send(std::move(pending_.front()));
          pending_.pop_front();
        }
        return;
      }
      case sio::PacketType::ConnectError: {
        std::string message = packet.data.is_object() && packet.data.contains("message")
                                  ? packet.data["message"].dump()
                                  : packet.data.dump();
        return onLost("connect error: " + message, false);
      }
      case sio::PacketType::Disconnect: {  // the server let us go: as socket.io-client, do not retry
        const bool wasConnected = connected_;
        connected_ = false;  // no "41" back
        userClosed_ = true;
        ++generation_;
        dropTransport(/*graceful=*/true);
        setState(State::Closed);
        if (wasConnected) notify("disconnect", json::array({"io server disconnect"}));
        return;
      }
      case sio::PacketType::Event: {
        std::string name = packet.data[0].get<std::string>();
        if (isLifecycleEvent(name))
          return notifyFromPeer("error", json::array({"server event '" + name + "' dropped: the name is the client's own"}),
                                text.size());
        packet.data.erase(packet.data.begin());
        return notifyFromPeer(name, std::move(packet.data), text.size());
      }
      case sio::PacketType::Ack: {
        if (!awaitsAck(*packet.id)) return;
        options_.post([handlers = handlers_, id = *packet.id, args = std::move(packet.data)] {
          handlers->dispatchAck(id, args);
        });
        return;
      }
    }
  }

  SocketIoOptions options_;
  Url url_;
  std::string path_;
  std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();
  std::atomic<std::uint64_t> nextAckId_{0};

  mutable std::mutex queryMutex_;
  std::map<std::string, std::string> query_;

  mutable std::mutex statusMutex_;
  State state_ = State::Closed;
  std::string socketId_;
  EngineInfo engineInfo_;

  // Network thread only. io_ is declared first so that it outlives what uses it.
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::optional<asio::ssl::context> tls_;
  asio::steady_timer connectTimer_{io_}, pingTimer_{io_}, reconnectTimer_{io_};
  std::shared_ptr<impl::Transport> transport_;
  std::deque<std::string> pending_;
  std::mt19937_64 random_{std::random_device{}()};
  std::uint64_t generation_ = 0;
  std::uint64_t droppedFromPeer_ = 0;
  unsigned attempts_ = 0;
  bool userClosed_ = true, reconnecting_ = false, engineOpen_ = false, connected_ = false;

  std::promise<void> donePromise_;
  std::future<void> done_ = donePromise_.get_future();
  std::thread thread_;
};

SocketIoClient::SocketIoClient(SocketIoOptions options) : impl_(std::make_shared<Impl>(std::move(options))) {}
SocketIoClient::~SocketIoClient() = default;

void SocketIoClient::open() { impl_->open(); }
void SocketIoClient::close() { impl_->close(); }
void SocketIoClient::on(const std::string& event, EventHandler handler) { impl_->on(event, std::move(handler)); }
void SocketIoClient::off(const std::string& event) { impl_->off(event); }
void SocketIoClient::emit(const std::string& event, json payload) {
  impl_->emitArgs(event, json::array({std::move(payload)}), {});
}
void SocketIoClient::emit(const std::string& event, json payload, EventHandler ack) {
  impl_->emitArgs(event, json::array({std::move(payload)}), std::move(ack));
}
void SocketIoClient::emitArgs(const std::string& event, json args, EventHandler ack) {
  if (!args.is_array()) args = json::array({std::move(args)});
  impl_->emitArgs(event, std::move(args), std::move(ack));
}
void SocketIoClient::setQuery(const std::string& key, const std::string& value) { impl_->setQuery(key, value); }
void SocketIoClient::removeQuery(const std::string& key) { impl_->removeQuery(key); }
std::map<std::string, std::string> SocketIoClient::query() const { return impl_->query(); }
SocketIoClient::State SocketIoClient::state() const { return impl_->state(); }
bool SocketIoClient::connected() const { return impl_->state() == State::Connected; }
std::string SocketIoClient::id() const { return impl_->id(); }
SocketIoClient::EngineInfo SocketIoClient::engineInfo() const { return impl_->engineInfo(); }

}  // namespace engine::net
