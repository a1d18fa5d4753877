#include "telemetry/net_monobehavior.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/settings.h"
#include "engine/net/url.h"
#include "telemetry/account_manager.h"
#include "telemetry/device.h"
#include "telemetry/net_manager.h"

namespace Zembra {

namespace {
// The server's URL as the connection needs it: any other is refused at the start rather
// than connecting nowhere while important reports pile up.
std::string CheckUrl(const std::string& text) {
  if (text.empty()) return {};  // no server named: reports are queued
  const char* expected = "a ws:// or wss:// URL with the path /publish/";
  if (text.rfind("ws://", 0) != 0 && text.rfind("wss://", 0) != 0) return expected;
  const auto url = engine::net::parseUrl(text);
  if (!url) {
    // The most common slip named: a port out of range.
    const std::size_t host = text.find("//") + 2;
    const std::size_t colon = text.find_last_of(':', text.find('/', host));
    if (colon != std::string::npos && colon > host && text[host] != '[') return "a port from 1 to 65535";
    return expected;
  }
  if (url->path != "/publish/") return expected;
  return {};
}

[[maybe_unused]] const bool netMonobehaviorDeclared = engine::Settings::Declare(
    NetMonobehavior::kUrlSetting, NetMonobehavior::kDefaultUrl,
    "Telemetry server URL (ws:// or wss://, with the path /publish/); empty: none, reports are queued",
    engine::Settings::Type::Text, CheckUrl);
}  // namespace

NetMonobehavior::NetMonobehavior() : uri(engine::Settings::GetString(kUrlSetting)) {}

void NetMonobehavior::Awake() { VORX_PersistentSingleton<NetMonobehavior>::Awake(); }

void NetMonobehavior::OnEnable() {
  // A second copy brought by a scene destroys itself; it must not restart the connection.
  if (started_ || _instance.get() != this) return;
  started_ = true;
  engine::Log::Info("Start Connect With: " + uri);
  NetManager::Instance().Start(uri);
  Device::Get().RequestAdvertisingIdentifier([](const std::string& id) { AccountManager::Instance().DeviceId(id); });
}

ENGINE_REFLECT(NetMonobehavior) {
  type.Base<engine::Behaviour>();
  // Scenes used to carry the server address; the setting decides now.
  type.Retired("uri");
}

}  // namespace Zembra
