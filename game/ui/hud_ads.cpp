/*
 * Forwards the HUD's ad requests, reading the stored level at the moment a video is asked for.
 */
#include "game/ui/hud_ads.h"

#include "game/ads/ads_manager.h"
#include "game/economy/game_data_base.h"
#include "sdk/ads/mediation.h"

void Show_Rewarded_Video(const std::string& placement, std::function<void()> reward) {
  AdsManager::Instance()->ShowRewardedAds(std::move(reward), placement, GameDataBase::GetCurrentLevel());
}

bool Ad_On_Screen() { return sdk::ads::Mediation::shownAd().has_value(); }
