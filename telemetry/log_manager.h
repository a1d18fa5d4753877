// The front through which the game reports to the telemetry server. Each call checks
// its LogConfig switch, builds one message and sends it; purchase, ad and resource logs
// are important (kept in the queue until acknowledged), the others are dropped while
// offline.
#pragma once
#include <cstdint>
#include <string>

#include "telemetry/log_enums.h"

namespace Zembra {

class LogManager {
 public:
  // duration in seconds; difficulty and status go out as lower-case names.
  static void LogLevel(int level, LevelDifficulty difficulty, int duration, PassLevelStatus status,
                       const std::string& where);
  static void LogInApp(const std::string& productId, const std::string& transactionId, const std::string& purchaseToken,
                       const std::string& currencyCode, const std::string& price, const std::string& where, int level);
  // flowType, itemType and itemId go out in lower case; currency as given.
  static void LogResource(const std::string& flowType, const std::string& itemType, const std::string& itemId,
                          const std::string& currency, int amount, int level);
  static void LogAds(const std::string& sessionId, AdsType type, const std::string& adId, const std::string& adSource,
                     const std::string& adName, const std::string& adWhere, int level);
  static void UpdateLogAds(const std::string& sessionId, AdsStatus status);
  // timeLoadGame in milliseconds.
  static void LogTimeLoadGame(std::int64_t timeLoadGame, int level);
  // startTime and endTime as the caller counts them; duration in seconds.
  static void LogSessionMode(const std::string& mode, std::int64_t startTime, std::int64_t endTime, int duration,
                             int maxPassedLevel);
};

}  // namespace Zembra
