#include "game/session/level_reports.h"

#include "game/ads/ads_manager.h"
#include "game/ads/my_analytics.h"
#include "game/economy/game_data_base.h"
#include "telemetry/log_manager.h"

void Report_Level_Start() { MyAnalytics::Instance()->LogCurrentLevelStart(); }

void Report_Level_End(bool won, int duration) {
  if (won)
    MyAnalytics::Instance()->LogCurrentLevelWin();
  else
    MyAnalytics::Instance()->LogCurrentLevelLose();
  Zembra::LogManager::LogLevel(GameDataBase::GetCurrentLevel(), Zembra::LevelDifficulty::Easy, duration,
                               won ? Zembra::PassLevelStatus::Pass : Zembra::PassLevelStatus::Fail, "");
}

void Ask_Lose_Interstitial() { AdsManager::Instance()->ShowInterstitialAd("lose_game", GameDataBase::GetCurrentLevel()); }
