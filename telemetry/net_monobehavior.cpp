#include "telemetry/net_monobehavior.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/settings.h"
#include "telemetry/account_manager.h"
#include "telemetry/device.h"
#include "telemetry/net_manager.h"

namespace Zembra {

namespace {
[[maybe_unused]] const bool netMonobehaviorDeclared = engine::Settings::Declare(
    NetMonobehavior::kUrlSetting, NetMonobehavior::kDefaultUrl,
    "Telemetry server URL (ws:// or wss://, with the path /publish/); empty: none, reports are queued");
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
