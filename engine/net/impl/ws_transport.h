#pragma once
// Private to engine/net: one WebSocket connection (plain or TLS) on Boost.Beast.
// Everything here runs on the client's network thread; handlers are called there too,
// never after close().
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include "engine/net/url.h"

namespace engine::net::impl {

struct TransportHandlers {
  std::function<void()> onOpen;                             // WebSocket handshake done
  std::function<void(std::string, bool binary)> onMessage;  // one frame
  std::function<void(std::string reason)> onClose;          // lost, refused or failed; once
};

struct TransportOptions {
  std::chrono::milliseconds connectTimeout{20000};  // resolve + TCP + TLS + WebSocket handshake
  std::size_t maxMessageBytes = 1 << 20;            // a bigger frame closes the connection
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Starts resolving and connecting; target is the request path with its query string.
  virtual void start(const Url& url, std::string target) = 0;
  // Queues one text frame; frames go out in order.
  virtual void send(std::string frame) = 0;
  // Graceful: flushes queued frames and sends a close frame (bounded by connectTimeout).
  // Otherwise the socket is dropped at once. No handler runs after this.
  virtual void close(bool graceful) = 0;
};

// tls is used for wss URLs and must then outlive the transport.
std::shared_ptr<Transport> makeTransport(boost::asio::io_context& io, boost::asio::ssl::context* tls, bool secure,
                                         TransportOptions options, TransportHandlers handlers);

}  // namespace engine::net::impl
