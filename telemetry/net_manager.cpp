#include "telemetry/net_manager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "telemetry/account_manager.h"
#include "telemetry/device.h"
#include "telemetry/local_clock.h"

namespace Zembra {

using engine::Log;

std::unique_ptr<NetManager> NetManager::_instance;

namespace {
[[maybe_unused]] const bool netManagerRegistered = (engine::Runtime::OnReset([] { NetManager::Destroy(); }), true);

// The queue's flush: at most this many messages unacknowledged, and this much of a
// frame spent sending them.
constexpr std::size_t kMaxInFlight = 2000;
constexpr auto kFlushBudget = std::chrono::microseconds(2000);
// A link awaiting acknowledgements that gets none for this long is taken for dead: a
// phone's half-open connection shows itself no other way before the ping timeout.
constexpr auto kAckTimeout = std::chrono::milliseconds(8000);

constexpr const char* kSent = "<color=#0092cc>";
constexpr const char* kReceived = "<color=#779933>";
constexpr const char* kEnd = "</color>";

void LogMessage(const char* colour, const std::string& typeName, const json& body) {
  Log::Warning(colour + LocalClock::NowText() + kEnd);
  Log::Warning(colour + typeName + kEnd);
  Log::Warning(colour + body.dump() + kEnd);
}
}  // namespace

NetManager::NetManager() = default;
NetManager::~NetManager() = default;

NetManager& NetManager::Instance() {
  if (!_instance) _instance = std::make_unique<NetManager>();
  return *_instance;
}

void NetManager::Destroy() {
  if (!_instance) return;
  // The client goes first, so anything its closing runs still finds the instance and its other
  // members.
  _instance->manager_.reset();
  _instance.reset();
}

std::filesystem::path NetManager::QueuePath() {
  return std::filesystem::path(Device::Get().DataPath()) / QueueFile::kFileName;
}

void NetManager::Start(const std::string& startUri) {
  uri = startUri;
  queue_.StartLoading(QueuePath());  // a long queue is read while the connection opens
  if (!engine::Runtime::HasSystem("telemetry.queue"))
    engine::Runtime::AddSystem(engine::Stage::Update, "telemetry.queue", [] {
      if (_instance) _instance->FlushSome();
    });
  OnStartListening = [this](engine::net::SocketIoClient& client) {
    BindHandlers(client);
    LoadEvents(client);
  };
  manager_.reset();
  initSentFor_.clear();
  flushConnection_ = 0;
  // No server named (the web page's default): the reports wait in the offline queue for a
  // run that has one, and nothing tries to connect.
  if (uri.empty()) {
    Log::Info("Telemetry: no server configured (telemetry.url is empty); reports are kept in the offline queue");
    return;
  }

  DeviceServices& device = Device::Get();
  engine::net::SocketIoOptions options;
  options.url = uri;
  options.query = {{"version", device.ApplicationVersion()},
                   {"platform", "android"},
                   {"timezone", std::to_string(device.UtcOffsetHours())},
                   {"language", device.SystemLanguage()},
                   {"code", std::to_string(AccountManager::Instance().Code())}};
  options.post = [](std::function<void()> callback) { engine::Runtime::Post(std::move(callback)); };
  options.ackTimeout = kAckTimeout;
  try {
    manager_ = std::make_unique<engine::net::SocketIoClient>(std::move(options));
  } catch (const std::exception& e) {
    Log::Error("Telemetry: cannot connect to \"" + uri + "\": " + e.what());
    return;
  }
  if (OnStartListening) OnStartListening(*manager_);
  manager_->open();

  if (!AccountManager::Instance().DeviceId()) {
    std::weak_ptr<int> alive = alive_;
    const bool requested = device.RequestAdvertisingIdentifier([this, alive](const std::string& id) {
      if (alive.expired()) return;
      AccountManager::Instance().DeviceId(id);
      SendInitSessionIfOpen();
    });
    if (!requested) {
      AccountManager::Instance().DeviceId("UnSupported");
      SendInitSessionIfOpen();
    }
  }
}

// One CSInitSession per connection: the identifier callback and the connect handler may
// both find the socket open (the state changes on the network thread before the connect
// handler runs here).
void NetManager::SendInitSessionIfOpen() {
  if (!manager_ || !manager_->connected()) return;
  const std::string socket = manager_->id();
  if (socket == initSentFor_) return;
  initSentFor_ = socket;
  CSInitSession().Send(false);
}

void NetManager::BindHandlers(engine::net::SocketIoClient& client) {
  client.on("connect", [this](const json&) { OnServerConnect(); });
  client.on("disconnect", [this](const json& args) {
    const bool told = args.is_array() && !args.empty() && args[0].is_string();
    Log::Info(told ? "OnDisconnect: " + args[0].get<std::string>() : std::string("OnDisconnect"));
    initSentFor_.clear();
    flushConnection_ = 0;  // what was not acknowledged goes again on the next connection
    inFlight_ = 0;
  });
  client.on("error", [](const json& args) {
    const bool told = args.is_array() && !args.empty() && args[0].is_string();
    Log::Info(told ? "OnError: " + args[0].get<std::string>() : std::string("OnError"));
  });
  client.on("reconnect", [](const json&) { Log::Info("Reconnected"); });
  client.on("reconnecting", [](const json&) { Log::Info("Reconnecting"); });
  client.on("reconnect_attempt", [](const json&) { Log::Info("ReconnectAttempt"); });
  client.on("reconnect_failed", [](const json&) { Log::Info("ReconnectFailed"); });
}

void NetManager::LoadEvents(engine::net::SocketIoClient& client) {
  for (const ServerMessages::Binding& binding : ServerMessages::All())
    client.on(binding.event, [this, binding](const json& args) { OnServerMessage(binding, args); });
}

void NetManager::OnServerMessage(const ServerMessages::Binding& binding, const json& args) {
  try {
    if (!args.is_array() || args.empty())
      throw MessageError(binding.event + ": expected the message object as the first argument");
    // If read throws, the assignment does not happen and current_ keeps the previous message.
    current_ = binding.read(args[0]);
    LogMessage(kReceived, current_->TypeName(), current_->ToJson());
    current_->OnData();
  } catch (const std::exception& e) {
    Log::Error(std::string(kReceived) + "Dropped a server message: " + e.what() + kEnd);
  }
}

void NetManager::OnServerConnect() {
  ++connection_;
  Log::Info("Connected");
  const bool open = manager_ && manager_->connected();
  Log::Info(open ? "True" : "False");
  if (!manager_) return;
  manager_->removeQuery("session");
  manager_->setQuery("session", manager_->id());
  if (AccountManager::Instance().DeviceId()) SendInitSessionIfOpen();
}

bool NetManager::IsOnline() const { return _isSessionStarted && manager_ && manager_->connected(); }

void NetManager::Send(const std::string& eventConst, const CSMessage& message, bool isImportant) {
  try {
    LogMessage(kSent, message.TypeName(), message.ToJson());
    const bool online = IsOnline();
    const bool session = dynamic_cast<const CSInitSession*>(&message) != nullptr;
    if (!online && !session && !isImportant) {
      Log::Warning("<color=#0092cc>TarvikSDK: Not online</color>");
      return;
    }
    // Online too: a link can look up and carry nothing, so an important message waits in
    // the queue (and its file) for its acknowledgement; the flush sends it.
    if (isImportant) {
      if (!message.Persistable()) throw QueueFileError(message.TypeName() + " cannot be kept in the offline queue");
      ReadFile();
      flushing_ = true;
      try {
        queue_.Push(message.Clone());
      } catch (const QueueFileError& e) {
        Log::Error(std::string("Exception caught in process: ") + e.what());
      }
      SendQueued();  // at once when the flush has caught up, in order with the other messages
      return;
    }
    if (manager_) manager_->emit(eventConst, message.ToJson());
  } catch (const std::exception& e) {
    Log::Error(std::string("<color=#0092cc>Send --- Exception: ") + e.what() + "</color>");
  }
}

void NetManager::PushQueue() {
  if (!queue_.Loaded()) queue_.StartLoading(QueuePath());
  flushing_ = true;
  if (connection_ == 0 || flushConnection_ == connection_) return;  // this connection's flush is under way
  flushConnection_ = connection_;
  inFlight_ = 0;
}

void NetManager::SendQueued() {
  inFlight_ = std::min(inFlight_, queue_.size());  // the bounds may have dropped some
  if (!IsOnline() || flushConnection_ == 0 || flushConnection_ != connection_) return;
  const auto start = std::chrono::steady_clock::now();
  std::weak_ptr<int> alive = alive_;
  for (std::size_t sent = 0; inFlight_ < queue_.size() && inFlight_ < kMaxInFlight; ++sent) {
    if (sent % 32 == 31 && std::chrono::steady_clock::now() - start > kFlushBudget) break;
    const QueuedMessage& queued = queue_[inFlight_++];
    std::string id(queued.id());
    // [event, message, {"messageId": id}], the message as the queue holds its text.
    std::string args(queued.text());
    args += ",{\"messageId\":" + json(id).dump() + "}";
    manager_->emitText(queued.event(), args, [this, alive, id](const json& ack) {
      if (!alive.expired()) OnQueuedAck(id, ack);
    });
  }
}

void NetManager::FlushSome() {
  if (!flushing_ || !queue_.Loaded()) return;
  SendQueued();
  queue_.SaveSoon();
  if (queue_.empty() && queue_.Saved()) flushing_ = false;
}

// Any answer ends the message's wait: a refusal (a status other than success) is the
// server's final word on it, so it is logged and not sent again.
void NetManager::OnQueuedAck(const std::string& id, const json& args) {
  // An acknowledgement without arguments leaves this null and still removes the message.
  const json* answer = args.is_array() && !args.empty() ? &args[0] : nullptr;
  if (answer && answer->is_object() && answer->contains("status") && (*answer)["status"] != SCMessage::SUCCESS)
    Log::Warning("Telemetry queue: the server refused message " + id + ": " + answer->dump());
  // Removal moves later messages down: with inFlight_ at 3, an answer for index 1 leaves 2. After
  // PushQueue has set it to 0, a late answer skips the decrement, so the unsigned count cannot
  // wrap.
  if (auto index = queue_.Remove(id); index && *index < inFlight_) --inFlight_;
}

void NetManager::Restart() {
  manager_.reset();
  // Start receives a reference to uri itself; assigning the string to itself keeps its value.
  Start(uri);
}

void NetManager::WriteToFile() {
  try {
    // The kept queue is loaded before SaveNow writes.
    ReadFile();
    queue_.SaveNow();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception caught in process: ") + e.what());
  }
}

void NetManager::ReadFile() { queue_.Load(QueuePath()); }

}  // namespace Zembra
