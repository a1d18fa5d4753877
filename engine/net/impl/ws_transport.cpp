/*
 * Runs one WebSocket connection, plain or TLS, as a chain of asynchronous steps. start() resolves
 * the host, and each completion handler launches the next step until onHandshake starts the read
 * loop and the first queued write. Pending operations hold a shared_ptr to the session, so it
 * outlives its owner's reference until the last of them completes. Once close() or fail() sets
 * closed_, later completions report nothing; only a graceful close goes on, to drain queue_ and
 * send the close frame. The flags and queue have no lock, so calls must come from the io_context's
 * thread.
 */
#include "engine/net/impl/ws_transport.h"

#include <deque>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>

namespace engine::net::impl {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;

namespace {

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// One connection; Stream is PlainStream or TlsStream.
template <class Stream> class Session final : public Transport, public std::enable_shared_from_this<Session<Stream>> {
 public:
  template <class... StreamArgs>
  Session(asio::io_context& io, TransportOptions options, TransportHandlers handlers, StreamArgs&&... streamArgs)
      : resolver_(io),
        ws_(std::forward<StreamArgs>(streamArgs)...),
        options_(options),
        handlers_(std::move(handlers)) {}

  void start(const Url& url, std::string target) override {
    host_ = url.host;
    // An IPv6 literal needs brackets in the Host header but not for the resolver: host "::1" with
    // port 8080 gives "[::1]:8080".
    hostHeader_ = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    hostHeader_ += ":" + std::to_string(url.port);
    target_ = std::move(target);
    resolver_.async_resolve(url.host, std::to_string(url.port),
                            [self = this->shared_from_this()](error_code ec, tcp::resolver::results_type results) {
                              self->onResolve(ec, std::move(results));
                            });
  }

  void send(std::string frame) override {
    if (closed_) return;
    queue_.push_back(std::move(frame));
    // Before the handshake frames only pile up; onHandshake starts them. Beast allows one
    // outstanding write per stream, so while one runs onWrite picks up the next.
    if (open_ && !writing_) writeNext();
  }

  void close(bool graceful) override {
    if (closed_) return;
    closed_ = true;
    handlers_ = {};
    resolver_.cancel();
    if (graceful && open_) {
      closeAfterWrites_ = true;  // the stream's own close timeout bounds the handshake
      // With a write in flight, onWrite sends what is left in the queue and then calls sendClose
      // itself.
      if (!writing_) sendClose();
    } else {
      dropSocket();
    }
  }

 private:
  void fail(const std::string& reason) {
    if (closed_) return;
    // Moved out first because clearing handlers_ would destroy it. closed_ is set before the call,
    // so a close() from inside the callback does nothing and the reason is reported once.
    auto onClose = std::move(handlers_.onClose);
    closed_ = true;
    handlers_ = {};
    dropSocket();
    if (onClose) onClose(reason);
  }

  void fail(const char* stage, error_code ec) {
    // A normal close and an oversized message get fixed reasons; other errors become the stage
    // plus the system's text, as in "connect: ...".
    if (ec == websocket::error::closed) return fail("transport close");
    if (ec == websocket::error::message_too_big) return fail("packet too large");
    fail(std::string(stage) + ": " + ec.message());
  }

  void dropSocket() {
    error_code ignored;
    // The socket may not be connected yet, so a shutdown error is expected here. Closing then
    // cancels pending operations, whose handlers return at the closed_ check.
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).close();
  }

  void onResolve(error_code ec, tcp::resolver::results_type results) {
    if (closed_) return;
    if (ec) return fail("resolve", ec);
    // One deadline for the TCP connect and the TLS handshake together; it runs until
    // expires_never() in onTlsHandshake.
    beast::get_lowest_layer(ws_).expires_after(options_.connectTimeout);
    beast::get_lowest_layer(ws_).async_connect(
        results, [self = this->shared_from_this()](error_code ec, const tcp::endpoint&) { self->onConnect(ec); });
  }

  void onConnect(error_code ec) {
    if (closed_) return;
    if (ec) return fail("connect", ec);
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ec);
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      auto& tls = ws_.next_layer();
      // SNI, and the certificate must name the host.
      if (!SSL_set_tlsext_host_name(tls.native_handle(), host_.c_str())) return fail("TLS: cannot set SNI host name");
      tls.set_verify_mode(asio::ssl::verify_peer);
      tls.set_verify_callback(asio::ssl::host_name_verification(host_));
      tls.async_handshake(asio::ssl::stream_base::client,
                          [self = this->shared_from_this()](error_code ec) { self->onTlsHandshake(ec); });
    } else {
      // A plain connection joins the common path here with an empty error.
      onTlsHandshake({});
    }
  }

  void onTlsHandshake(error_code ec) {
    if (closed_) return;
    if (ec) return fail("TLS handshake", ec);
    // From here the WebSocket stream keeps its own timeouts (handshake, close); the
    // Engine.IO ping timer watches the idle link.
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    // Beast applies this value to the closing handshake too, so it also limits how long sendClose
    // can wait.
    timeouts.handshake_timeout = options_.connectTimeout;
    ws_.set_option(timeouts);
    ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
      request.set(beast::http::field::user_agent, "errand-city engine_net");
    }));
    ws_.read_message_max(options_.maxMessageBytes);
    // Sends each message as a single frame instead of splitting it at the write buffer's size.
    ws_.auto_fragment(false);
    ws_.async_handshake(hostHeader_, target_,
                        [self = this->shared_from_this()](error_code ec) { self->onHandshake(ec); });
  }

  void onHandshake(error_code ec) {
    if (closed_) return;
    if (ec) return fail("WebSocket handshake", ec);
    open_ = true;
    ws_.text(true);
    // The peer's close frame ends the link at once: waiting for the closing handshake to
    // finish can take the close timeout when the peer has stopped reading.
    ws_.control_callback(
        [weak = std::weak_ptr<Session>(this->shared_from_this())](websocket::frame_type kind, beast::string_view) {
          if (kind != websocket::frame_type::close) return;
          // ws_ stores this callback and the session owns ws_, so a shared_ptr here would be a
          // cycle that keeps the session alive.
          if (auto self = weak.lock()) self->fail("transport close");
        });
    if (handlers_.onOpen) handlers_.onOpen();
    // onOpen may have called close(), or send(), which already starts a write since open_ is set;
    // hence this check and the writing_ test below.
    if (closed_) return;
    readNext();
    if (!queue_.empty() && !writing_) writeNext();
  }

  void readNext() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](error_code ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(error_code ec) {
    if (closed_) return;
    if (ec) return fail("read", ec);
    std::string frame = beast::buffers_to_string(buffer_.data());
    // async_read appends to the buffer, so without this the next message would arrive glued to
    // this one.
    buffer_.consume(buffer_.size());
    if (handlers_.onMessage) handlers_.onMessage(std::move(frame), !ws_.got_text());
    if (!closed_) readNext();
  }

  void writeNext() {
    writing_ = true;
    // The buffer only points at the string, so the frame stays at the front of the queue until
    // onWrite pops it. Appending to a deque leaves that element in place.
    ws_.async_write(asio::buffer(queue_.front()),
                    [self = this->shared_from_this()](error_code ec, std::size_t) { self->onWrite(ec); });
  }

  void onWrite(error_code ec) {
    writing_ = false;
    queue_.pop_front();
    if (closeAfterWrites_) {
      // The handlers are already cleared at this point, so a failed write just drops the socket.
      // With two frames left, two more writes run before the close frame goes out.
      if (ec || queue_.empty()) return ec ? dropSocket() : sendClose();
      return writeNext();
    }
    if (closed_) return;
    if (ec) return fail("write", ec);
    if (!queue_.empty()) writeNext();
  }

  void sendClose() {
    closeAfterWrites_ = false;
    ws_.async_close(websocket::close_code::normal,
                    [self = this->shared_from_this()](error_code) { self->dropSocket(); });
  }

  tcp::resolver resolver_;
  Stream ws_;
  TransportOptions options_;
  TransportHandlers handlers_;
  std::string host_, hostHeader_, target_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  bool open_ = false, writing_ = false, closed_ = false, closeAfterWrites_ = false;
};

}  // namespace

std::shared_ptr<Transport> makeTransport(asio::io_context& io, asio::ssl::context* tls, bool secure,
                                         TransportOptions options, TransportHandlers handlers) {
  // tls is dereferenced only for a secure connection, so a plain one may pass null.
  if (secure) return std::make_shared<Session<TlsStream>>(io, options, std::move(handlers), io, *tls);
  return std::make_shared<Session<PlainStream>>(io, options, std::move(handlers), io);
}

}  // namespace engine::net::impl
