// The telemetry connection: one Socket.IO connection to the server, the session
// announcement, the binding of server messages, and the offline queue of important
// messages that survives restarts (OfflineQueue). Everything runs on the main thread: the
// client's callbacks arrive through engine::Runtime::Post.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/net/socketio_client.h"
#include "telemetry/cs_messages.h"
#include "telemetry/offline_queue.h"
#include "telemetry/sc_messages.h"

namespace Zembra {

class NetManager {
 public:
  static NetManager& Instance();
  // Closes the connection of the instance, if any, and forgets it (Runtime::Reset does this).
  static void Destroy();

  // Opens the connection to `uri` (ws://host:port/publish/) with the handshake parameters
  // version, platform, timezone, language and code. A URL the client refuses is logged
  // and leaves the manager offline.
  void Start(const std::string& uri);
  // Queues and saves an important message, online or not: it goes out with the queue
  // and leaves it on its acknowledgement. Emits any other message when online, or a
  // session message anyway, and drops it otherwise.
  void Send(const std::string& eventConst, const CSMessage& message, bool isImportant);
  bool IsOnline() const;
  // Starts the flush of this connection (once per connection: a repeated session answer
  // starts nothing): the queued messages go a few per frame, each with an id and an
  // acknowledgement; a message leaves the queue (and its file) only on its
  // acknowledgement. What is not acknowledged goes again with the next connection.
  void PushQueue();
  void StartSession() { PushQueue(); }
  // Closes the connection and starts it again with the last URL.
  void Restart();
  void WriteToFile();
  void ReadFile();

  // Called once per Start with the new connection, before it opens.
  std::function<void(engine::net::SocketIoClient&)> OnStartListening;
  std::string uri;

  engine::net::SocketIoClient* manager() const { return manager_.get(); }
  const MessageQueue& queueImportantMessage() const { return queue_.messages(); }
  // Whether queued messages wait to be sent or acknowledged, or the file is behind.
  bool isFlushing() const { return flushing_; }
  bool isSessionStarted() const { return _isSessionStarted; }
  static std::filesystem::path QueuePath();

  NetManager();
  ~NetManager();
  NetManager(const NetManager&) = delete;
  NetManager& operator=(const NetManager&) = delete;

 private:
  friend class SCInitSession;  // sets the session flag on arrival

  void BindHandlers(engine::net::SocketIoClient& client);
  void LoadEvents(engine::net::SocketIoClient& client);
  void OnServerMessage(const ServerMessages::Binding& binding, const json& args);
  void OnServerConnect();
  void SendInitSessionIfOpen();
  void FlushSome();   // once a frame
  void SendQueued();  // what this connection's flush may send now
  void OnQueuedAck(const std::string& id, const json& args);

  static std::unique_ptr<NetManager> _instance;
  OfflineQueue queue_;
  bool flushing_ = false;
  std::uint64_t connection_ = 0;       // counts the connections made; 0 before the first
  std::uint64_t flushConnection_ = 0;  // the connection the flush runs on; 0 for none
  std::size_t inFlight_ = 0;           // the first queued messages, sent on that connection and not yet acknowledged
  std::unique_ptr<engine::net::SocketIoClient> manager_;
  bool _isSessionStarted = false;
  std::string initSentFor_;             // the socket id that has had its CSInitSession
  std::unique_ptr<SCMessage> current_;  // the last server message received
  // Advertising-identifier callbacks outlive nothing: they check this token first.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Zembra
