#include "telemetry/net_manager.h"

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
  _instance->manager_.reset();
  _instance.reset();
}

std::filesystem::path NetManager::QueuePath() {
  return std::filesystem::path(Device::Get().DataPath()) / QueueFile::kFileName;
}

void NetManager::Start(const std::string& startUri) {
  uri = startUri;
  OnStartListening = [this](engine::net::SocketIoClient& client) {
    BindHandlers(client);
    LoadEvents(client);
  };

  DeviceServices& device = Device::Get();
  engine::net::SocketIoOptions options;
  options.url = uri;
  options.query = {{"version", device.ApplicationVersion()},
                   {"platform", "android"},
                   {"timezone", std::to_string(device.UtcOffsetHours())},
                   {"language", device.SystemLanguage()},
                   {"code", std::to_string(AccountManager::Instance().Code())}};
  options.post = [](std::function<void()> callback) { engine::Runtime::Post(std::move(callback)); };
  manager_.reset();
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

void NetManager::SendInitSessionIfOpen() {
  if (manager_ && manager_->connected()) CSInitSession().Send(false);
}

void NetManager::BindHandlers(engine::net::SocketIoClient& client) {
  client.on("connect", [this](const json&) { OnServerConnect(); });
  client.on("disconnect", [](const json&) { Log::Info("OnDisconnect"); });
  client.on("error", [](const json&) { Log::Info("OnError"); });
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
    current_ = binding.read(args[0]);
    LogMessage(kReceived, current_->TypeName(), current_->ToJson());
    current_->OnData();
  } catch (const std::exception& e) {
    Log::Error(std::string(kReceived) + "Dropped a server message: " + e.what() + kEnd);
  }
}

void NetManager::OnServerConnect() {
  Log::Info("Connected");
  const bool open = manager_ && manager_->connected();
  Log::Info(open ? "True" : "False");
  if (!manager_) return;
  manager_->removeQuery("session");
  manager_->setQuery("session", manager_->id());
  if (AccountManager::Instance().DeviceId()) CSInitSession().Send(false);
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
    if (!online && isImportant) {
      if (!message.Persistable())
        throw QueueFileError(message.TypeName() + " cannot be kept in the offline queue");
      if (queue_.empty()) ReadFile();
      queue_.push_back(message.Clone());
      WriteToFile();
      return;
    }
    if (manager_) manager_->emit(eventConst, message.ToJson());
  } catch (const std::exception& e) {
    Log::Error(std::string("<color=#0092cc>Send --- Exception: ") + e.what() + "</color>");
  }
}

void NetManager::PushQueue() {
  ReadFile();
  while (!queue_.empty()) {
    std::unique_ptr<CSMessage> message = std::move(queue_.front());
    queue_.pop_front();
    Send(message->GetEvent(), *message, false);
  }
  WriteToFile();
}

void NetManager::Restart() {
  manager_.reset();
  Start(uri);
}

void NetManager::WriteToFile() {
  try {
    QueueFile::Write(QueuePath(), queue_);
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception caught in process: ") + e.what());
  }
}

void NetManager::ReadFile() {
  const std::filesystem::path path = QueuePath();
  try {
    if (auto saved = QueueFile::Read(path)) queue_ = std::move(*saved);
  } catch (const QueueFileError& e) {
    // Keep the bad file aside for a look and go on with the queue in memory; the next
    // save writes a good file in its place.
    std::error_code ec;
    const std::filesystem::path aside = path.string() + ".unreadable";
    std::filesystem::rename(path, aside, ec);
    Log::Error("Error read file");
    Log::Error(std::string(e.what()) + (ec ? "" : "; kept as " + aside.string()));
  }
}

}  // namespace Zembra
