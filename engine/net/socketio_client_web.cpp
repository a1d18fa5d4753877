// The Socket.IO client in the browser: the shared protocol core over the browser's
// WebSocket and timers. There is no network thread: the browser calls back on the main
// thread between frames, and every user callback is still handed to `post`, so it runs
// inside the frame as on the desktop. From an https page a ws:// URL is taken as wss://
// (the browser refuses plain sockets there).
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <array>

#include "engine/net/client_core.h"
#include "engine/net/socketio_client.h"

namespace engine::net {

using nlohmann::json;

namespace {

// The JavaScript inside EM_ASM is not C++: the formatter would split its === operators.
// clang-format off
bool pageIsSecure() {
  return EM_ASM_INT({ return (typeof location !== 'undefined' && location.protocol === 'https:') ? 1 : 0; }) != 0;
}
// clang-format on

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

class WebClient final : public SocketIoClient::Impl {
 public:
  explicit WebClient(SocketIoOptions options) : Impl(std::move(options)) {
    if (!url_.secure && pageIsSecure()) url_.secure = true;
  }

  ~WebClient() override {
    handlers_->alive = false;
    doClose();
  }

  void open() override { doOpen(); }
  void close() override {
    clearAcks();
    doClose();
  }
  void emitArgs(const std::string& event, json args, EventHandler ack) override {
    sendOrBuffer(eventFrame(event, std::move(args), std::move(ack)));
  }
  void emitText(const std::string& event, const std::string& argsJson, EventHandler ack) override {
    sendOrBuffer(eventFrameText(event, argsJson, std::move(ack)));
  }

 private:
  bool openLink(const std::string& target, std::string& error) override {
    const bool ipv6 = url_.host.find(':') != std::string::npos;
    const std::string url = std::string(url_.secure ? "wss://" : "ws://") + (ipv6 ? "[" + url_.host + "]" : url_.host) +
                            ":" + std::to_string(url_.port) + target;
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
      error = "cannot open a WebSocket to " + url;
      return false;
    }
    socket_ = socket;
    emscripten_websocket_set_onmessage_callback(socket, this, &WebClient::OnMessage);
    emscripten_websocket_set_onclose_callback(socket, this, &WebClient::OnClose);
    emscripten_websocket_set_onerror_callback(socket, this, &WebClient::OnError);
    return true;
  }
  bool hasLink() const override { return socket_ > 0; }
  void sendLink(std::string frame) override {
    if (socket_ > 0) emscripten_websocket_send_utf8_text(socket_, frame.c_str());
  }
  void closeLink(bool) override {
    emscripten_websocket_close(socket_, 1000, "");
    emscripten_websocket_delete(socket_);  // no callback of it runs after this
    socket_ = 0;
  }
  // The browser's socket object still needs deleting when it closed by itself.
  void forgetLink() override { closeLink(false); }

  Timer& timer(TimerKind kind) { return timers_[static_cast<std::size_t>(kind)]; }
  void startTimer(TimerKind kind, std::chrono::milliseconds after, std::function<void()> fn) override {
    timer(kind).start(after, std::move(fn));
  }
  void cancelTimer(TimerKind kind) override { timer(kind).cancel(); }

  static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
    auto* impl = static_cast<WebClient*>(self);
    if (e->socket != impl->socket_) return EM_TRUE;
    if (e->numBytes > impl->options_.maxPacketBytes) {
      impl->onLost("message too big");
      return EM_TRUE;
    }
    // Text frames end with a NUL the browser glue adds, not counted in numBytes.
    std::string frame(reinterpret_cast<const char*>(e->data), e->numBytes);
    if (e->isText && !frame.empty() && frame.back() == '\0') frame.pop_back();
    impl->onFrame(frame, !e->isText);
    return EM_TRUE;
  }
  static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
    auto* impl = static_cast<WebClient*>(self);
    if (e->socket == impl->socket_) impl->onLost("transport close");
    return EM_TRUE;
  }
  static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent* e, void* self) {
    auto* impl = static_cast<WebClient*>(self);
    if (e->socket == impl->socket_) impl->onLost("transport error");
    return EM_TRUE;
  }

  EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
  std::array<Timer, kTimerKinds> timers_;  // by TimerKind
};

}  // namespace

std::shared_ptr<SocketIoClient::Impl> core::makeClient(SocketIoOptions options) {
  return std::make_shared<WebClient>(std::move(options));
}

}  // namespace engine::net
