/*
 * Turns each report from the game into one message and sends it, provided the server's switch for
 * that kind of report is on. The switches are read at every call, so a new configuration applies
 * from the next report. Nothing is returned to the caller: a report that is switched off leaves
 * only a warning in the log. The flag given to Send is true for the important messages and false
 * for those that may be dropped.
 */
#include "telemetry/log_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "telemetry/cs_messages.h"
#include "telemetry/log_config.h"

namespace Zembra {

namespace {
std::string Lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // of non-ASCII text can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Passes the switch through, so callers can test and warn in one step; the warning is repeated for
// each refused report.
bool Allowed(bool on, const char* warning) {
  if (!on) engine::Log::Warning(warning);
  return on;
}
}  // namespace

void LogManager::LogLevel(int level, LevelDifficulty difficulty, int duration, PassLevelStatus status,
                          const std::string& where) {
  if (!Allowed(LogConfig::LogLevel, "Server Config Turn Off Log Level")) return;
  CSLevelLog message;
  message.level = level;
  // Names are lowered without separators: FailAfterPassed goes out as "failafterpassed".
  message.difficulty = Lower(Name(difficulty));
  message.duration = duration;
  message.status = Lower(Name(status));
  message.where = where;
  message.Send(false);
}

void LogManager::LogInApp(const std::string& productId, const std::string& transactionId,
                          const std::string& purchaseToken, const std::string& currencyCode, const std::string& price,
                          const std::string& where, int level) {
  if (!Allowed(LogConfig::LogInApp, "Server Config Turn Off Log In-App")) return;
  CSInAppLog(productId, transactionId, purchaseToken, currencyCode, price, where, level).Send(true);
}

void LogManager::LogResource(const std::string& flowType, const std::string& itemType, const std::string& itemId,
                             const std::string& currency, int amount, int level) {
  if (!Allowed(LogConfig::LogResource, "Server Config Turn Off Log Resource")) return;
  CSResourceLog(Lower(flowType), Lower(itemType), Lower(itemId), currency, amount, level).Send(true);
}

void LogManager::LogAds(const std::string& sessionId, AdsType type, const std::string& adId,
                        const std::string& adSource, const std::string& adName, const std::string& adWhere, int level) {
  if (!Allowed(LogConfig::LogAds, "Server Config Turn Off Log Ads")) return;
  // The type keeps its declared case, "RewardedVideo", unlike the lowered names in LogLevel.
  CSAdLog(sessionId, Name(type), adId, adSource, adName, adWhere, level).Send(true);
}

void LogManager::UpdateLogAds(const std::string& sessionId, AdsStatus status) {
  // Shares the switch of LogAds, so an ad's report and its later status are turned off together.
  // The update carries no ad id; sessionId is what ties it to the ad.
  if (!Allowed(LogConfig::LogAds, "Server Config Turn Off Log Ads")) return;
  CSUpdateAdLog(sessionId, Name(status)).Send(true);
}

void LogManager::LogTimeLoadGame(std::int64_t timeLoadGame, int level) {
  if (!Allowed(LogConfig::LogTimeLoadGame, "Server Config Turn Off Log Time Load Game")) return;
  CSLoadGameLog(timeLoadGame, level).Send(false);
}

void LogManager::LogSessionMode(const std::string& mode, std::int64_t startTime, std::int64_t endTime, int duration,
                                int maxPassedLevel) {
  if (!Allowed(LogConfig::LogSessionMode, "Server Config Turn Off Log Session Mode")) return;
  // The duration is sent as given, not worked out from the two times.
  CSSessionModeLog(mode, startTime, endTime, duration, maxPassedLevel).Send(false);
}

}  // namespace Zembra
