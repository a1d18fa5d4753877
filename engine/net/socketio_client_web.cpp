// The Socket.IO client in the browser: the same protocol, reconnection and bounds as on
// the desktop, over the browser's WebSocket. There is no network thread: the browser
// calls back on the main thread between frames, and every user callback is still handed
// to `post`, so it runs inside the frame as on the desktop. Timers are the browser's.
// From an https page a ws:// URL is taken as wss:// (the browser refuses plain sockets
// there).
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <deque>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/net/engineio.h"
#include "engine/net/socketio.h"
#include "engine/net/socketio_client.h"
#include "engine/net/url.h"

namespace engine::net {

using nlohmann::json;

namespace {

// The user's handlers. Posted callbacks hold them by shared_ptr and do nothing once
// `alive` is false, so they are harmless after the client is gone.
struct Handlers {
  bool alive = true;
  std::size_t pendingCallbacks = 0, pendingBytes = 0;
  std::unordered_map<std::string, std::vector<EventHandler>> events;
  std::unordered_map<std::uint64_t, EventHandler> acks;

  void call(const EventHandler& handler, const json& args, const std::string& what) {
    try {
      handler(args);
    } catch (const std::exception& e) {
      if (what != "error") dispatch("error", json::array({"handler of '" + what + "' threw: " + e.what()}));
    } catch (...) {
      if (what != "error") dispatch("error", json::array({"handler of '" + what + "' threw"}));
    }
  }

  void dispatch(const std::string& event, const json& args) {
    if (!alive) return;
    auto it = events.find(event);
    if (it == events.end()) return;
    const std::vector<EventHandler> list = it->second;  // a handler may call on()/off()
    for (const auto& handler : list) {
      if (!alive) return;
      call(handler, args, event);
    }
  }

  void dispatchAck(std::uint64_t id, const json& args) {
    if (!alive) return;
    auto it = acks.find(id);
    if (it == acks.end()) return;
    EventHandler handler = std::move(it->second);
    acks.erase(it);
    call(handler, args, "ack");
  }
};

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

bool pageIsSecure() {
  return EM_ASM_INT({ return (typeof location !== 'undefined' && location.protocol === 'https:') ? 1 : 0; }) != 0;
}

// A browser timer that calls `fn` once unless cancelled first.
class Timer {
 public:
  ~Timer() { cancel(); }
  void start(std::chrono::milliseconds after, std::function<void()> fn) {
    cancel();
    fn_ = std::move(fn);
    id_ = emscripten_set_timeout(&Timer::Fire, static_cast<double>(after.count()), this);
  }
  void cancel() {
    if (id_) emscripten_clear_timeout(id_);
    id_ = 0;
  }

 private:
  static void Fire(void* self) {
    auto* t = static_cast<Timer*>(self);
    t->id_ = 0;
    auto fn = std::move(t->fn_);
    if (fn) fn();
  }
  long id_ = 0;
  std::function<void()> fn_;
};

}  // namespace

class SocketIoClient::Impl {
 public:
  explicit Impl(SocketIoOptions options) : options_(std::move(options)) {
    if (!options_.post) throw std::invalid_argument("SocketIoClient: a dispatcher (post) is required");
    auto url = parseUrl(options_.url);
    if (!url) throw std::invalid_argument("SocketIoClient: not a ws:// or wss:// URL: " + options_.url);
    url_ = *url;
    if (!url_.secure && pageIsSecure()) url_.secure = true;
    path_ = normalisedPath(!options_.path.empty() ? options_.path : url_.path != "/" ? url_.path : "/socket.io/");
    query_ = url_.query;
    for (const auto& [key, value] : options_.query) query_[key] = value;
    if (options_.nsp.empty()) options_.nsp = "/";
  }

  ~Impl() {
    handlers_->alive = false;
    doClose();
  }

  void open() {
    if (state_ != State::Closed) return;
    userClosed_ = false;
    attempts_ = 0;
    reconnecting_ = false;
    startAttempt();
  }

  void close() {
    handlers_->acks.clear();
    doClose();
  }

  void on(const std::string& event, EventHandler handler) { handlers_->events[event].push_back(std::move(handler)); }
  void off(const std::string& event) { handlers_->events.erase(event); }

  void emitArgs(const std::string& event, json args, EventHandler ack) {
    std::optional<std::uint64_t> id;
    if (ack) {
      id = nextAckId_++;
      handlers_->acks[*id] = std::move(ack);
    }
    sendOrBuffer(
        eio::encode(eio::PacketType::Message, sio::encode(sio::makeEvent(event, std::move(args), options_.nsp, id))));
  }

  void setQuery(const std::string& key, const std::string& value) { query_[key] = value; }
  void removeQuery(const std::string& key) { query_.erase(key); }
  std::map<std::string, std::string> query() const { return query_; }
  State state() const { return state_; }
  std::string id() const { return socketId_; }
  EngineInfo engineInfo() const { return engineInfo_; }

 private:
  void notify(const std::string& event, json args) {
    options_.post([handlers = handlers_, event, args = std::move(args)] { handlers->dispatch(event, args); });
  }

  // A notification caused by what the server sent: dropped, and counted, while the main
  // loop has too many of them waiting.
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
    std::shared_ptr<void> held(nullptr, [handlers = handlers_, bytes](void*) {
      handlers->pendingCallbacks -= 1;
      handlers->pendingBytes -= bytes;
    });
    options_.post([handlers = handlers_, event, args = std::move(args), held = std::move(held)] {
      handlers->dispatch(event, args);
    });
  }

  void setState(State state, std::string socketId = {}) {
    state_ = state;
    socketId_ = std::move(socketId);
  }

  void doClose() {
    userClosed_ = true;
    ++generation_;
    reconnectTimer_.cancel();
    const bool wasConnected = connected_;
    dropSocket(/*graceful=*/true);
    pending_.clear();
    setState(State::Closed);
    if (wasConnected) notify("disconnect", json::array({"io client disconnect"}));
  }

  std::string socketUrl() const {
    auto query = query_;
    query["EIO"] = "4";
    query["transport"] = "websocket";
    const bool ipv6 = url_.host.find(':') != std::string::npos;
    return std::string(url_.secure ? "wss://" : "ws://") + (ipv6 ? "[" + url_.host + "]" : url_.host) + ":" +
           std::to_string(url_.port) + path_ + "?" + encodeQuery(query);
  }

  void startAttempt() {
    ++generation_;
    engineOpen_ = false;
    connected_ = false;
    setState(reconnecting_ ? State::Reconnecting : State::Connecting);
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    const std::string url = socketUrl();
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
      notify("error", json::array({"cannot open a WebSocket to " + url}));
      return scheduleReconnect();
    }
    socket_ = socket;
    emscripten_websocket_set_onmessage_callback(socket, this, &Impl::OnMessage);
    emscripten_websocket_set_onclose_callback(socket, this, &Impl::OnClose);
    emscripten_websocket_set_onerror_callback(socket, this, &Impl::OnError);
    // The whole attempt, up to the namespace ack, must fit in connectTimeout.
    armLoss(connectTimer_, options_.connectTimeout, "connect timeout");
  }

  void armLoss(Timer& timer, std::chrono::milliseconds after, const char* reason) {
    const auto generation = generation_;
    timer.start(after, [this, generation, reason] {
      if (generation == generation_) onLost(reason);
    });
  }

  static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (e->socket != impl->socket_) return EM_TRUE;
    if (e->numBytes > impl->options_.maxPacketBytes) {
      impl->onLost("message too big");
      return EM_TRUE;
    }
    // Text frames end with a NUL the browser glue adds, not counted in numBytes.
    std::string frame(reinterpret_cast<const char*>(e->data), e->numBytes);
    if (e->isText && !frame.empty() && frame.back() == '\0') frame.pop_back();
    impl->onFrame(frame);
    return EM_TRUE;
  }
  static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (e->socket == impl->socket_) impl->onLost("transport close");
    return EM_TRUE;
  }
  static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent* e, void* self) {
    auto* impl = static_cast<Impl*>(self);
    if (e->socket == impl->socket_) impl->onLost("transport error");
    return EM_TRUE;
  }

  void send(const std::string& frame) {
    if (socket_ > 0) emscripten_websocket_send_utf8_text(socket_, frame.c_str());
  }

  void dropSocket(bool graceful) {
    connectTimer_.cancel();
    pingTimer_.cancel();
    if (socket_ > 0) {
      if (graceful && connected_)
        send(eio::encode(eio::PacketType::Message, sio::encode({sio::PacketType::Disconnect, options_.nsp})));
      emscripten_websocket_close(socket_, 1000, "");
      emscripten_websocket_delete(socket_);  // no callback of it runs after this
      socket_ = 0;
    }
    connected_ = false;
    engineOpen_ = false;
  }

  void onLost(std::string reason) {
    if (socket_ <= 0) return;
    ++generation_;
    const bool wasConnected = connected_;
    dropSocket(/*graceful=*/false);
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
    const auto delay = backoffDelay(options_.backoff, attempts_, std::uniform_real_distribution<double>(0, 1)(random_));
    ++attempts_;
    reconnecting_ = true;
    setState(State::Reconnecting);
    const auto generation = generation_;
    reconnectTimer_.start(delay, [this, generation] {
      if (generation != generation_ || userClosed_) return;
      notify("reconnect_attempt", json::array({attempts_}));
      notify("reconnecting", json::array({attempts_}));
      startAttempt();
    });
  }

  void sendOrBuffer(std::string frame) {
    if (connected_ && socket_ > 0) return send(frame);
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
      case eio::PacketType::Close: return onLost("transport close");
      case eio::PacketType::Ping:
        send(eio::encode(eio::PacketType::Pong, packet->data));
        armLoss(pingTimer_, engineInfo_.pingInterval + engineInfo_.pingTimeout, "ping timeout");
        return;
      case eio::PacketType::Message: return onSocketFrame(packet->data);
      case eio::PacketType::Pong:
      case eio::PacketType::Upgrade:
      case eio::PacketType::Noop: return;
    }
  }

  void onEngineOpen(const std::string& data) {
    if (engineOpen_) return;
    auto info = eio::parseOpen(data);
    if (!info) return onLost("bad Engine.IO open packet");
    engineOpen_ = true;
    engineInfo_ = {info->sid, info->pingInterval, info->pingTimeout, info->maxPayload};
    armLoss(pingTimer_, info->pingInterval + info->pingTimeout, "ping timeout");
    send(eio::encode(eio::PacketType::Message, sio::encode({sio::PacketType::Connect, options_.nsp})));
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
        while (!pending_.empty() && socket_ > 0) {
          send(pending_.front());
          pending_.pop_front();
        }
        return;
      }
      case sio::PacketType::ConnectError: {
        std::string message = packet.data.is_object() && packet.data.contains("message")
                                  ? packet.data["message"].dump()
                                  : packet.data.dump();
        return onLost("connect error: " + message);
      }
      case sio::PacketType::Disconnect: {  // the server let us go: as socket.io-client, do not retry
        const bool wasConnected = connected_;
        connected_ = false;
        userClosed_ = true;
        ++generation_;
        dropSocket(/*graceful=*/true);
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
        if (!handlers_->acks.count(*packet.id)) return;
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
  std::uint64_t nextAckId_ = 0;
  std::map<std::string, std::string> query_;
  State state_ = State::Closed;
  std::string socketId_;
  EngineInfo engineInfo_;

  EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
  Timer connectTimer_, pingTimer_, reconnectTimer_;
  std::deque<std::string> pending_;
  std::mt19937_64 random_{std::random_device{}()};
  std::uint64_t generation_ = 0;
  std::uint64_t droppedFromPeer_ = 0;
  unsigned attempts_ = 0;
  bool userClosed_ = true, reconnecting_ = false, engineOpen_ = false, connected_ = false;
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
