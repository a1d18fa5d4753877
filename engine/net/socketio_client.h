#pragma once
// A Socket.IO 5 (Engine.IO 4) client over the WebSocket transport, with reconnection.
//
// Threading: network I/O runs on the client's own thread. Every callback (event handlers,
// acknowledgements, connect/disconnect/error/reconnect notifications) is handed to
// `post`, which must run it on the game's main thread; none runs on the network thread,
// and none runs once the client is destroyed. The public operations may be called from
// the main thread at any time, also from inside a callback.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/backoff.h"

namespace engine::net {

// Hands a callback to the main thread (e.g. the main loop's queue drained once a frame).
using Dispatcher = std::function<void(std::function<void()>)>;
// Receives the event's arguments as a JSON array (without the event name).
using EventHandler = std::function<void(const nlohmann::json& args)>;

struct SocketIoOptions {
  std::string url;        // ws://host:port[/path][?query] or wss://...
  std::string path;       // handshake path, e.g. "/publish/"; empty: the URL's path, or "/socket.io/"
  std::string nsp = "/";  // namespace
  std::map<std::string, std::string> query;  // extra handshake parameters (added to the URL's own)
  Dispatcher post;                           // required

  bool reconnection = true;
  BackoffPolicy backoff;                         // 1 s first delay, 5 s at most, randomisation 0.5
  std::optional<unsigned> reconnectionAttempts;  // nullopt: unlimited

  std::chrono::milliseconds connectTimeout{20000};  // one attempt: TCP, TLS, WebSocket, open packet, namespace ack
  std::chrono::milliseconds closeTimeout{1000};     // how long destruction waits for a graceful close
  std::size_t maxPacketBytes = 1 << 20;             // a bigger received packet closes the connection
  std::size_t maxBufferedEmits = 1000;  // emits made while not connected, sent on connect; the oldest go first
  // What the server can make us hold: its events (and the errors its bad packets cause)
  // handed to `post` and not yet run. Past either bound they are dropped, and one "error"
  // counts the drops once the main thread has caught up. Acknowledgements of our own
  // emits are never dropped; those of ids we never sent are ignored.
  std::size_t maxPendingCallbacks = 1000;
  std::size_t maxPendingBytes = 8 << 20;  // of received packet text
  // A link on which acknowledgements are awaited and none has come for this long counts
  // as dead (a half-open link says nothing of itself): it is dropped and reconnected.
  // The acknowledgements awaited on a lost link are released unanswered, since the
  // server's answers belong to the connection they were asked on. Zero: never.
  std::chrono::milliseconds ackTimeout{0};
  std::string caFile;  // extra trusted CA (PEM) for wss, besides the system store
};

class SocketIoClient {
 public:
  enum class State { Closed, Connecting, Connected, Reconnecting };

  // Reserved event names for on(): "connect" [], "disconnect" [reason], "error" [message],
  // "reconnect" [attempt], "reconnecting" [attempt], "reconnect_attempt" [attempt],
  // "reconnect_error" [message], "reconnect_failed" [].
  explicit SocketIoClient(SocketIoOptions options);  // throws std::invalid_argument for a bad URL or no post
  ~SocketIoClient();                                 // closes; bounded by closeTimeout; no callback fires afterwards
  SocketIoClient(const SocketIoClient&) = delete;
  SocketIoClient& operator=(const SocketIoClient&) = delete;

  void open();   // connects (and keeps reconnecting per the options); no-op while open
  void close();  // disconnects from the namespace and stops reconnecting; open() again later is fine

  void on(const std::string& event, EventHandler handler);  // several handlers per event run in order
  void off(const std::string& event);

  // emit(event, payload) sends [event, payload]; a JSON array payload is NOT spread: use
  // emitArgs for several arguments.
  void emit(const std::string& event, nlohmann::json payload);
  void emit(const std::string& event, nlohmann::json payload, EventHandler ack);
  void emitArgs(const std::string& event, nlohmann::json args, EventHandler ack = {});
  // The same with the arguments already as JSON text: "ARG1,ARG2" (the array's inside).
  // For the caller's own encoded text only (it is sent as it is); spares a long queue a
  // parse and a dump per message.
  void emitText(const std::string& event, const std::string& argsJson, EventHandler ack = {});

  // The handshake query: changes apply to every later (re)connection.
  void setQuery(const std::string& key, const std::string& value);
  void removeQuery(const std::string& key);
  std::map<std::string, std::string> query() const;

  State state() const;
  bool connected() const;
  std::string id() const;  // the socket id from the namespace ack; empty when not connected
  struct EngineInfo {
    std::string sid;
    std::chrono::milliseconds pingInterval{0}, pingTimeout{0};
    std::size_t maxPayload = 0;
  };
  EngineInfo engineInfo() const;  // from the last open packet

  class Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine::net
