// The server's report switches: all on at start, replaced by sc_client_config, not kept.
#pragma once

namespace Zembra {

struct LogConfig {
  static inline bool LogAds = true;
  static inline bool LogLevel = true;
  static inline bool LogInApp = true;
  static inline bool LogResource = true;
  static inline bool LogTimeLoadGame = true;
  static inline bool LogSessionMode = true;
  static inline bool UpdateAccount = true;
  // All on again (Runtime::Reset does this).
  static void Reset();
};

}  // namespace Zembra
