#pragma once
// Private to engine/net: the Socket.IO client's protocol and state machine, written once
// over a small link + timer interface. The desktop runs it on its network thread over
// Beast, the browser on the main thread over its WebSocket; either way every user
// callback goes through `post`.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/net/socketio_client.h"
#include "engine/net/url.h"

namespace engine::net::core {

// The main-thread side: the user's handlers. Posted callbacks hold it by shared_ptr and do
// nothing once `alive` is false, so they are harmless after the client is gone.
struct Handlers {
  std::atomic<bool> alive{true};
  // Posted callbacks from the server's packets not yet run or discarded, and their text.
  std::atomic<std::size_t> pendingCallbacks{0}, pendingBytes{0};
  std::mutex mutex;
  std::unordered_map<std::string, std::vector<EventHandler>> events;
  std::unordered_map<std::uint64_t, EventHandler> acks;

  void dispatch(const std::string& event, const nlohmann::json& args);
  void dispatchAck(std::uint64_t id, const nlohmann::json& args);

 private:
  void call(const EventHandler& handler, const nlohmann::json& args, const std::string& what);
};

// One frame to send, with the id of the acknowledgement it waits for, if any.
struct OutFrame {
  std::string text;
  std::optional<std::uint64_t> ackId;
};

class ClientCore {
 public:
  using State = SocketIoClient::State;
  using EngineInfo = SocketIoClient::EngineInfo;

  explicit ClientCore(SocketIoOptions options);
  virtual ~ClientCore() = default;

  // ---- any thread (the user's side) ----
  void on(const std::string& event, EventHandler handler);
  void off(const std::string& event);
  void clearAcks();
  // The frame of one event; its ack, if any, is registered first.
  OutFrame eventFrame(const std::string& event, nlohmann::json args, EventHandler ack);
  OutFrame eventFrameText(const std::string& event, const std::string& argsJson, EventHandler ack);
  void setQuery(const std::string& key, const std::string& value);
  void removeQuery(const std::string& key);
  std::map<std::string, std::string> query() const;
  State state() const;
  std::string id() const;
  EngineInfo engineInfo() const;

  // The platform's side of SocketIoClient's open(), close() and emitArgs().
  virtual void open() = 0;
  virtual void close() = 0;
  virtual void emitArgs(const std::string& event, nlohmann::json args, EventHandler ack) = 0;
  virtual void emitText(const std::string& event, const std::string& argsJson, EventHandler ack) = 0;

  // ---- the loop's thread ----
  void doOpen();
  void doClose();
  void sendOrBuffer(OutFrame frame);
  // A binary frame carries nothing this client reads: it is dropped and the link kept.
  void onFrame(const std::string& frame, bool binary = false);
  // The link is gone (closed, failed, timed out, or refused by us): report and retry.
  // linkGone: the link already went away by itself and needs no closing.
  void onLost(std::string reason, bool linkGone = false);
  void notify(const std::string& event, nlohmann::json args);

 protected:
  enum class TimerKind { Connect, Ping, Reconnect, Ack };  // 0..3: the platforms index their timers by it
  static constexpr std::size_t kTimerKinds = 4;

  // Opens a link to `target` (the request path with its query string); false with a reason
  // if it cannot even start.
  virtual bool openLink(const std::string& target, std::string& error) = 0;
  virtual bool hasLink() const = 0;
  virtual void sendLink(std::string frame) = 0;
  // Closes the link (flushing first if graceful); no link callback runs after this.
  virtual void closeLink(bool graceful) = 0;
  // Drops the link object without closing: it is gone already.
  virtual void forgetLink() = 0;
  // Calls `fn` once after `after` unless cancelled (or restarted) first.
  virtual void startTimer(TimerKind kind, std::chrono::milliseconds after, std::function<void()> fn) = 0;
  virtual void cancelTimer(TimerKind kind) = 0;
  // The clock the timers keep; the ack watch measures the time since the last ack on it.
  virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }

  SocketIoOptions options_;
  Url url_;
  std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();

 private:
  void notifyFromPeer(const std::string& event, nlohmann::json args, std::size_t bytes);
  bool awaitsAck(std::uint64_t id);
  void setState(State state, std::string socketId = {});
  void startAttempt();
  void armLoss(TimerKind kind, std::chrono::milliseconds after, const char* reason);
  void dropLink(bool graceful);
  void scheduleReconnect();
  void onEngineOpen(const std::string& data);
  void onSocketFrame(const std::string& text);
  void sendOnLink(OutFrame frame);
  void onAckArrived(std::uint64_t id);
  void armAckWatch();
  void releaseLinkAcks();

  std::string path_;
  std::atomic<std::uint64_t> nextAckId_{0};

  mutable std::mutex queryMutex_;
  std::map<std::string, std::string> query_;

  mutable std::mutex statusMutex_;
  State state_ = State::Closed;
  std::string socketId_;
  EngineInfo engineInfo_;

  // The loop's thread only.
  std::deque<OutFrame> pending_;
  // The acknowledgements awaited for frames handed to this link, and the last time one
  // of them arrived (or the first was awaited): what the ack watch measures.
  std::unordered_set<std::uint64_t> linkAcks_;
  std::chrono::steady_clock::time_point ackProgress_{};
  bool ackWatchArmed_ = false;
  std::mt19937_64 random_{std::random_device{}()};
  std::uint64_t generation_ = 0;
  std::uint64_t droppedFromPeer_ = 0;
  unsigned attempts_ = 0;
  bool userClosed_ = true, reconnecting_ = false, engineOpen_ = false, connected_ = false;
};

}  // namespace engine::net::core

namespace engine::net {

// What SocketIoClient holds: the core of the platform's client.
class SocketIoClient::Impl : public core::ClientCore {
 public:
  using ClientCore::ClientCore;
};

namespace core {
// Defined by each platform's client file.
std::shared_ptr<SocketIoClient::Impl> makeClient(SocketIoOptions options);
}  // namespace core

}  // namespace engine::net
