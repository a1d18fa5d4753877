// The Socket.IO client on the desktop: the shared protocol core on its own network thread,
// over Beast's WebSocket and asio's timers. Calls from the game are posted to that thread.
#include "engine/net/socketio_client.h"

#include <array>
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

namespace {

// Public calls build their frame on the caller's thread and post the rest to io_. Its single
// thread runs the protocol core, the timers and the transport, so their state needs no lock.
class NativeClient final : public SocketIoClient::Impl {
 public:
  explicit NativeClient(SocketIoOptions options) : Impl(std::move(options)), work_(io_.get_executor()) {
    if (url_.secure) {
      tls_.emplace(asio::ssl::context::tls_client);
      tls_->set_default_verify_paths();
      if (!options_.caFile.empty()) tls_->load_verify_file(options_.caFile);
    }
    // Started last, when the members the thread uses are ready. done_ took its future during
    // member initialisation, before the promise moves into the thread.
    thread_ = std::thread([this, done = std::move(donePromise_)]() mutable {
      run();
      done.set_value();
    });
  }

  ~NativeClient() override {
    handlers_->alive = false;
    // Releasing the work guard lets run() return once the closing link has no operations left. If
    // that takes longer than closeTimeout, stop() abandons them; join() comes after either way.
    asio::post(io_, [this] {
      doClose();
      work_.reset();
    });
    if (done_.wait_for(options_.closeTimeout) != std::future_status::ready) io_.stop();
    thread_.join();
  }

  // ---- called on the main thread ----

  void open() override {
    asio::post(io_, [this] { doOpen(); });
  }
  void close() override {
    // Done here and not in the posted task, so that acknowledgements registered by emits made
    // after close() are not cleared with the old ones.
    clearAcks();
    asio::post(io_, [this] { doClose(); });
  }
  void emitArgs(const std::string& event, json args, EventHandler ack) override {
    // The ack is registered before the frame is posted, so the reply cannot arrive ahead of its
    // handler.
    post(eventFrame(event, std::move(args), std::move(ack)));
  }
  void emitText(const std::string& event, const std::string& argsJson, EventHandler ack) override {
    post(eventFrameText(event, argsJson, std::move(ack)));
  }
  void post(core::OutFrame frame) {
    asio::post(io_, [this, frame = std::move(frame)]() mutable { sendOrBuffer(std::move(frame)); });
  }

 private:
  // ---- everything below runs on the network thread ----

  void run() {
    for (;;) {
      try {
        // Returns normally when the work runs out or io_ is stopped. After an exception asio
        // allows run() to be called again without a restart, so only the handler that threw is
        // lost.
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
    // onOpen stays unset: the core goes by the server's first packet, which arrives through
    // onMessage. Failures to connect come later through onClose, hence the constant true below.
    handlers.onMessage = [this](std::string frame, bool binary) { onFrame(frame, binary); };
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
    // During a graceful close the session lives on through its own pending operations, while
    // hasLink() is already false and a new link can be opened.
    transport_.reset();
  }
  void forgetLink() override { transport_.reset(); }

  asio::steady_timer& timer(TimerKind kind) { return timers_[static_cast<std::size_t>(kind)]; }
  void startTimer(TimerKind kind, std::chrono::milliseconds after, std::function<void()> fn) override {
    auto& t = timer(kind);
    // Setting a new expiry cancels a wait still pending on this timer; it completes with an error,
    // so its fn is not called.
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
  // One timer for each TimerKind, indexed by its value; a new kind needs another entry here.
  std::array<asio::steady_timer, kTimerKinds> timers_{asio::steady_timer(io_), asio::steady_timer(io_),
                                                      asio::steady_timer(io_), asio::steady_timer(io_)};
  std::shared_ptr<impl::Transport> transport_;

  std::promise<void> donePromise_;
  std::future<void> done_ = donePromise_.get_future();
  std::thread thread_;
};

}  // namespace

std::shared_ptr<SocketIoClient::Impl> core::makeClient(SocketIoOptions options) {
  return std::make_shared<NativeClient>(std::move(options));
}

}  // namespace engine::net
