// The ad manager the game calls: rewarded videos that hand a completed video back to
// the caller, interstitials on request, two telemetry logs per ad joined by one
// session id (requested, then closed with its outcome) and attribution events for
// every closed ad.
#pragma once
#include <functional>
#include <string>

#include "sdk/ads/mediation.h"
#include "telemetry/log_enums.h"
#include "telemetry/vorx_singleton.h"

class AdsManager : public VORX_PersistentSingleton<AdsManager> {
 public:
  static constexpr const char* VideoAdsTrackKey = "VIDEO";
  static constexpr const char* FullscreenAdsTrackKey = "FULLSCREEN";

  std::string appKeyAndroid;
  std::string appKeyIos;  // nothing reads it
  // Told every change of rewarded availability; never empty.
  std::function<void(bool)> onVideoAvailableChanged = [](bool) {};
  bool isVideoAvail = false;

  AdsManager();

  // Whether an interstitial or a rewarded video is open on screen now (false without an
  // ad manager).
  static bool AdOnScreen() { return _instance && _instance->_isShowingAds; }

  // Shows a rewarded video when one is available; `callback` runs only after the SDK
  // reported the reward. Nothing happens at all when none is available.
  void ShowRewardedAds(std::function<void()> callback, const std::string& where, int level);
  void ShowInterstitialAd(const std::string& where, int level);
  // Replaces the listener called when a rewarded video closes without its reward.
  void AddRewardedClosedListenner(std::function<void()> listener);
  bool IsVideoAdsAvailable();
  bool CheckCanShowInterstitialAds();
  // The application's pause state, passed on to the SDK.
  void OnApplicationPause(bool isPaused);
  // The pause panel opened (true) or closed (false); does nothing without an ad manager.
  // The SDK is told the game is paused while the panel is open or the game has no focus.
  static void OnPausePanel(bool open);

  void OnVideoAvailabilityChanged(bool avail);
  void OnRewardedOpenEvent();
  void OnRewardedEndEvent();
  void OnRewardedCompleted(const sdk::ads::Placement& placement);
  void OnRewardedClosed();
  void OnInterstitialOpenEvent();
  void OnInterstitialClosedEvent();
  void OnInterstitialEndEvent();

  // Attribution events "af_ad_opened_<type>" and "af_ad_complete_<type>" (type in lower
  // case) with the value "af_type" = the type as given.
  static void AdsOpenEventTracking(const std::string& adType);
  static void AdsCompleteEventTracking(const std::string& adType);

  const std::string& sessionId() const { return _sessionId; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void LogAdRequest(Zembra::AdsType type, const std::string& where, int level);
  // Tells the SDK when the pause state (no focus, or the pause panel open) changes.
  void ForwardPause();

  bool _isFinishVideo = false;
  std::string _sessionId;
  bool _isShowingAds = false;
  std::function<void()> RewardedCompleteCallback;
  std::function<void()> RewardedClosedListenner;
  bool started_ = false;
  sdk::ads::AdSubscriptions subscriptions_;
  int focusListener_ = 0;
  bool away_ = false, pausePanelOpen_ = false, pauseTold_ = false;
};
