// The remote configuration received from the server, kept in the store as JSON.
#pragma once
#include <optional>
#include <string>

namespace Zembra {

// The remote-configuration record. This game gives it no fields; a field added here
// (listed in Fields) is filled by name from the server's pairs.
struct RemoteConfigData {
  static void Fields(auto&, auto&) {}
};

class RemoteConfigManager {
 public:
  static inline const std::string REMOTE_CONFIG_KEY = "tarvik_sc_remote_config";

  // The cached record; else the stored one; a missing or unreadable stored record is
  // replaced by an empty one (stored as "{}").
  static const RemoteConfigData& Config();
  // Caches the record and stores its JSON.
  static void Config(RemoteConfigData data);
  // Forgets the cached record: the next read goes to the store (Runtime::Reset does this).
  static void ClearCache() { _remoteConfigData.reset(); }

 private:
  static std::optional<RemoteConfigData> _remoteConfigData;
};

}  // namespace Zembra
