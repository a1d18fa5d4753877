/*
 * Passes a level's start, end and loss to the analytics, telemetry and ad singletons, with the
 * caller's level unchanged.
 */
#include "game/session/level_reports.h"

#include "game/ads/ads_manager.h"
#include "game/ads/my_analytics.h"
#include "telemetry/log_manager.h"

void Report_Level_Start(int level) { MyAnalytics::Instance()->LogCurrentLevelStart(level); }

void Report_Level_End(int level, bool won, int duration) {
  if (won)
    MyAnalytics::Instance()->LogCurrentLevelWin(level);
  else
    MyAnalytics::Instance()->LogCurrentLevelLose(level);
  // Runs after either analytics branch, so a win and a loss each leave one telemetry entry.
  Zembra::LogManager::LogLevel(level, Zembra::LevelDifficulty::Easy, duration,
                               won ? Zembra::PassLevelStatus::Pass : Zembra::PassLevelStatus::Fail, "");
}

void Ask_Lose_Interstitial(int level) { AdsManager::Instance()->ShowInterstitialAd("lose_game", level); }
