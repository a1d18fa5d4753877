/*
 * Enabling the surviving instance starts the mediation SDK, subscribes to its events and loads an
 * interstitial and the banner. Update adds up the time that holds interstitials back. For a
 * rewarded video, the reward event sets rewarded_ and the close event hands it to rewardCallback,
 * while a failed show hands over false. After a show is requested, LogAd writes a telemetry log
 * naming the first available network in the mediation report.
 */
#include "game/ads/my_money.h"

#include <charconv>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/ads/ads_app_key.h"
#include "game/ads/guid.h"
#include "game/ads/mediation_info.h"
#include "game/ads/my_analytics.h"
#include "game/economy/game_data_base.h"
#include "telemetry/log_manager.h"

using engine::Log;
using sdk::ads::Mediation;

ENGINE_REFLECT(MyMoney) { type.Base<engine::Behaviour>(); }

namespace {
std::string Decimal(float value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}
}  // namespace

MyMoney::MyMoney() : appKey(AdsAppKey()) {}

void MyMoney::Awake() { MySingleton<MyMoney>::Awake(); }

void MyMoney::OnEnable() {
  // A copy that a later scene brings is on its way out: it must not touch the SDK.
  if (started_ || _instance.get() != this) return;
  // Keeps a later enabling from initialising the SDK and adding every handler a second time.
  started_ = true;
  Mediation::Init(appKey);
  Mediation::ShouldTrackNetworkState(true);
  // Comes before the loads so that their ready and failed events find a handler.
  Subscribe();
  Mediation::LoadInterstitial();
  Mediation::LoadBanner(sdk::ads::BannerSize::Banner, sdk::ads::BannerPosition::Bottom);
}

// The sum starts at the full cooldown, so the first interstitial does not have to wait.
void MyMoney::Update() { timeAds += engine::Time::deltaTime(); }

// Some handlers capture this and must not outlive it.
void MyMoney::OnDestroy() { subscriptions_.RemoveAll(); }

void MyMoney::Subscribe() {
  auto& e = Mediation::events();
  // Puts every handler into subscriptions_, so the single RemoveAll in OnDestroy drops them all.
  auto On = [this](auto& event, auto handler) { subscriptions_.On(event, std::move(handler)); };
  On(e.rewardedVideoAdOpened, [] { Log::Info("called RewardedVideoAdOpenedEvent"); });
  // Passes on what rewarded_ holds at this moment: true only if the reward event came before the
  // close.
  On(e.rewardedVideoAdClosed, [this] {
    Log::Info("called RewardedVideoAdClosedEvent");
    MyAnalytics::Instance()->LogEvent("rewarded_ads_completed");
    if (rewardCallback) rewardCallback(rewarded_);
  });
  On(e.rewardedVideoAvailabilityChanged, [](bool available) {
    Log::Info(std::string("called RewardedVideoAvailabilityChangedEvent: ") + (available ? "True" : "False"));
  });
  On(e.rewardedVideoAdStarted, [] { Log::Info("called RewardedVideoAdStartedEvent"); });
  On(e.rewardedVideoAdEnded, [] { Log::Info("called RewardedVideoAdEndedEvent"); });
  On(e.rewardedVideoAdRewarded, [this](const sdk::ads::Placement&) {
    Log::Info("called RewardedVideoAdRewardedEvent");
    rewarded_ = true;
  });
  On(e.rewardedVideoAdShowFailed, [this](const sdk::ads::AdError& error) {
    Log::Info("called RewardedVideoAdShowFailedEvent: " + error.description);
    if (rewardCallback) rewardCallback(false);
  });
  On(e.interstitialAdReady, [] { Log::Info("called InterstitialAdReadyEvent"); });
  On(e.interstitialAdLoadFailed,
     [](const sdk::ads::AdError& error) { Log::Info("called InterstitialAdLoadFailedEvent: " + error.description); });
  On(e.interstitialAdShowSucceeded, [] { Log::Info("called InterstitialAdShowSucceededEvent"); });
  On(e.interstitialAdShowFailed,
     [](const sdk::ads::AdError& error) { Log::Info("called InterstitialAdShowFailedEvent: " + error.description); });
  On(e.interstitialAdClicked, [] { Log::Info("called InterstitialAdClickedEvent"); });
  On(e.interstitialAdOpened, [] { Log::Info("called InterstitialAdOpenedEvent"); });
  On(e.interstitialAdClosed, [] {
    Log::Info("called InterstitialAdClosedEvent");
    Mediation::LoadInterstitial();
  });
}

void MyMoney::ShowBanner() { Mediation::DisplayBanner(); }
void MyMoney::HideBanner() { Mediation::HideBanner(); }
bool MyMoney::CheckRewardAdsAvailable() { return Mediation::IsRewardedVideoAvailable(); }

bool MyMoney::ShowAdInterstitial() {
  // At 89.9 seconds the call is refused, at exactly 90 it goes on. During the cooldown readiness
  // is not even tested, so no load starts here.
  if (timeAds < kInterstitialCooldown) {
    Log::Info("cooling down = " + Decimal(timeAds));
    return false;
  }
  // timeAds is left alone, so the caller may try again as soon as the load is done.
  if (!Mediation::IsInterstitialReady()) {
    Log::Info("ad not loaded, reload ...");
    Mediation::LoadInterstitial();
    MyAnalytics::Instance()->LogEvent("interstitial_ads_fail_to_load");
    return false;
  }
  Mediation::ShowInterstitial();
  timeAds = 0;
  Log::Info("showing ads ...");
  MyAnalytics::Instance()->LogEvent("interstitial_ads_show");
  LogAd(Zembra::AdsType::Interstitial);
  return true;
}

bool MyMoney::ShowRewardAds(std::function<void(bool)> callback) {
  // Without a video the callback gets its false before this method returns, so the caller is
  // answered either way.
  if (!Mediation::IsRewardedVideoAvailable()) {
    if (callback) callback(false);
    return false;
  }
  // Both are set before the show, so its events reach the new callback and a reward from the
  // previous video does not carry over.
  rewardCallback = std::move(callback);
  rewarded_ = false;
  Mediation::ShowRewardedVideo();
  MyAnalytics::Instance()->LogEvent("rewarded_ads_show");
  LogAd(Zembra::AdsType::RewardedVideo);
  return true;
}

// The network that serves the ad, as the mediation plug-in reports it; "unknown" when
// it reports none with an ad ready.
void MyMoney::LogAd(Zembra::AdsType type) {
  // The ad has already been requested, so a failure while reading the report or logging must not
  // reach the caller.
  try {
    const std::optional<AdsInformation> info = MediationInfo::GetAvailableAdsInformation();
    const std::string id = info ? info->Id : "unknown";
    const std::string name = info ? info->Name : "unknown";
    Zembra::LogManager::LogAds(NewGuidText(), type, id, name, name, "lose_game", GameDataBase::GetCurrentLevel());
  } catch (const std::exception& e) {
    Log::Error(std::string("MyMoney: the ad log was not sent: ") + e.what());
  }
}
