/*
 * Serves the configuration from a static cache backed by a JSON record in Prefs. The reading
 * overload of Config fills the cache on first use, and the writing one updates both. The returned
 * reference points into the cache, so ClearCache ends its use.
 */
#include "telemetry/remote_config_manager.h"

#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "telemetry/fields.h"

namespace Zembra {

std::optional<RemoteConfigData> RemoteConfigManager::_remoteConfigData;

namespace {
[[maybe_unused]] const bool remoteConfigManagerRegistered =
    (engine::Runtime::OnReset([] { RemoteConfigManager::ClearCache(); }), true);
}  // namespace

const RemoteConfigData& RemoteConfigManager::Config() {
  if (_remoteConfigData) return *_remoteConfigData;
  if (engine::Prefs::HasKey(REMOTE_CONFIG_KEY)) {
    try {
      RemoteConfigData data;
      FromJson(engine::ReadJson(engine::Prefs::GetString(REMOTE_CONFIG_KEY)), data, REMOTE_CONFIG_KEY);
      // Reached only after parsing succeeded, so a bad record never gets into the cache.
      _remoteConfigData = std::move(data);
      return *_remoteConfigData;
    } catch (const std::exception& e) {
      engine::Log::Warning("Remote config: the stored record is unreadable, replaced by an empty one: " +
                           std::string(e.what()));
    }
  }
  // Calls the writing overload, which fills the cache and makes the dereference below valid.
  Config(RemoteConfigData{});
  return *_remoteConfigData;
}

void RemoteConfigManager::Config(RemoteConfigData data) {
  // Serialized before data is moved from.
  engine::Prefs::SetString(REMOTE_CONFIG_KEY, ToJson(data).dump());
  _remoteConfigData = std::move(data);
}

}  // namespace Zembra
