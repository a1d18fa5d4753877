/*
 * Builds, sends and rebuilds messages. The base constructor stamps the time, CSInitSession fills
 * itself from the account and the device, and Send passes the message to NetManager.
 * MakePersistableMessage picks a class by name and fills a default-built object from JSON.
 */
#include "telemetry/cs_messages.h"

#include <functional>
#include <map>
#include <typeinfo>

#include "engine/core/type_name.h"
#include "telemetry/account_manager.h"
#include "telemetry/device.h"
#include "telemetry/local_clock.h"
#include "telemetry/net_manager.h"

namespace Zembra {

CSMessage::CSMessage() : clientTime(LocalClock::NowMillis()) {}

void CSMessage::Send(bool isImportant) const { NetManager::Instance().Send(GetEvent(), *this, isImportant); }

// typeid on a polymorphic object gives its concrete class, so the name is right through a
// CSMessage reference too.
std::string CSMessage::TypeName() const { return engine::ClassName(typeid(*this)); }

CSInitSession::CSInitSession() {
  AccountManager& account = AccountManager::Instance();
  DeviceServices& device = Device::Get();
  code = account.Code();
  gameId = device.ApplicationIdentifier();
  deviceId = account.DeviceId();
  platform = account.Platform();
  appVersion = device.ApplicationVersion();
  deviceName = device.DeviceName();
  deviceOS = device.OperatingSystem();
  fcmToken = account.FcmToken();
}

namespace {
template <class T> std::unique_ptr<CSMessage> Make(const json& object) {
  auto message = std::make_unique<T>();
  FromJson(object, *message, engine::ClassName<T>());
  return message;
}
}  // namespace

std::unique_ptr<CSMessage> MakePersistableMessage(const std::string& typeName, const json& object) {
  using Factory = std::function<std::unique_ptr<CSMessage>(const json&)>;
  // Lists the classes declared with kPersistable true. A new one needs an entry here, or
  // rebuilding it throws.
  static const std::map<std::string, Factory> factories = {
      {"CSInAppLog", Make<CSInAppLog>},       {"CSResourceLog", Make<CSResourceLog>},       {"CSAdLog", Make<CSAdLog>},
      {"CSUpdateAdLog", Make<CSUpdateAdLog>}, {"CSFCMReceivedLog", Make<CSFCMReceivedLog>},
  };
  auto it = factories.find(typeName);
  if (it == factories.end()) throw MessageError("\"" + typeName + "\" is not a message class that can be queued");
  return it->second(object);
}

}  // namespace Zembra
