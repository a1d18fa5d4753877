// The ad manager with a banner, a cooldown-guarded interstitial and a rewarded video
// that answers through a yes/no callback. Present in a scene, it initialises the
// ad-mediation SDK and loads the first interstitial and the banner.
#pragma once
#include <functional>
#include <string>

#include "game/base/singleton.h"
#include "sdk/ads/mediation.h"
#include "telemetry/log_enums.h"

class MyMoney : public MySingleton<MyMoney> {
 public:
  // Seconds of game time between two interstitials.
  static constexpr float kInterstitialCooldown = 90;

  std::function<void(bool)> rewardCallback;
  std::string appKey;
  float timeAds = kInterstitialCooldown;  // seconds since the last interstitial

  MyMoney();

  void ShowBanner();
  void HideBanner();
  bool CheckRewardAdsAvailable();
  // True when an interstitial was shown.
  bool ShowAdInterstitial();
  // True when the show was requested; `callback` later gets true only when the video
  // was watched to its reward.
  bool ShowRewardAds(std::function<void(bool)> callback);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void LogAd(Zembra::AdsType type);
  bool started_ = false;
  bool rewarded_ = false;  // the SDK reported the reward of the video on screen
  sdk::ads::AdSubscriptions subscriptions_;
};
