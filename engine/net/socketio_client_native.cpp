// The Socket.IO client on the desktop: the shared protocol core on its own network thread,
// over Beast's WebSocket and asio's timers. Calls from the game are posted to that thread.
#include "engine/net/socketio_client.h"

#include <future>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "engine/net/client_core.h"
#include "engine/net/impl/ws_transport.h"

namespace engine::net {

namespace asio = boost::asio;
using nlohmann::json;

class SocketIoClient::Impl : public core::ClientCore {
 public:
  explicit Impl(SocketIoOptions options) : ClientCore(std::move(options)), work_(io_.get_executor()) {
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

  ~Impl() override {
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
    clearAcks();
    asio::post(io_, [this] { doClose(); });
  }
  void emitArgs(const std::string& event, json args, EventHandler ack) {
    std::string frame = eventFrame(event, std::move(args), std::move(ack));
    asio::post(io_, [this, frame = std::move(frame)]() mutable { sendOrBuffer(std::move(frame)); });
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

  bool openLink(const std::string& target, std::string&) override {
    impl::TransportHandlers handlers;
    handlers.onMessage = [this](std::string frame) { onFrame(frame); };
    handlers.onClose = [this](std::string reason) { onLost(std::move(reason), /*linkGone=*/true); };
    transport_ = impl::makeTransport(io_, tls_ ? &*tls_ : nullptr, url_.secure,
                                     {options_.connectTimeout, options_.maxPacketBytes}, std::move(handlers));
    transport_->start(url_, target);
    return true;
  }
  bool hasLink() const override { return transport_ != nullptr; }
  void sendLink(std::string frame) override {
    if (transport_) transport_->send(std::move(frame));
  }
  void closeLink(bool graceful) override {
    transport_->close(graceful);
    transport_.reset();
  }
  void forgetLink() override { transport_.reset(); }

  asio::steady_timer& timer(TimerKind kind) {
    switch (kind) {
      case TimerKind::Connect: return connectTimer_;
      case TimerKind::Ping: return pingTimer_;
      case TimerKind::Reconnect: break;
    }
    return reconnectTimer_;
  }
  void startTimer(TimerKind kind, std::chrono::milliseconds after, std::function<void()> fn) override {
    auto& t = timer(kind);
    t.expires_after(after);
    t.async_wait([fn = std::move(fn)](boost::system::error_code ec) {
      if (!ec) fn();
    });
  }
  void cancelTimer(TimerKind kind) override { timer(kind).cancel(); }

  // io_ is declared first so that it outlives what uses it.
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::optional<asio::ssl::context> tls_;
  asio::steady_timer connectTimer_{io_}, pingTimer_{io_}, reconnectTimer_{io_};
  std::shared_ptr<impl::Transport> transport_;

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
