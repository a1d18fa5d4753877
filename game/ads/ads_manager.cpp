/*
 * Starts the mediation SDK once, from the surviving singleton, and then lets SDK events drive the
 * state. The reward event sets a finished flag, and the close event reads it to choose between the
 * reward callback and the closed listener. A show request stores a fresh session id with its first
 * log, and the close handler updates the log under the stored id; both kinds of ad share that id
 * and the flags. Focus and the pause panel are merged into one pause state for the SDK.
 */
#include "game/ads/ads_manager.h"

#include <cctype>
#include <exception>

#include "engine/core/app_focus.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/ads/ads_app_key.h"
#include "game/ads/guid.h"
#include "sdk/attribution/attribution.h"
#include "telemetry/log_manager.h"

using engine::Log;
using sdk::ads::Mediation;

ENGINE_REFLECT(AdsManager) { type.Base<engine::Behaviour>(); }

namespace {
std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, hence the step through unsigned
  // char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

// Members are initialised in declaration order, so appKeyAndroid must stay declared before
// appKeyIos, which copies it.
AdsManager::AdsManager() : appKeyAndroid(AdsAppKey()), appKeyIos(appKeyAndroid) {}

void AdsManager::Awake() { VORX_PersistentSingleton<AdsManager>::Awake(); }

void AdsManager::OnEnable() {
  // A copy that a later scene brings is on its way out: it must not touch the SDK.
  if (started_ || _instance.get() != this) return;
  // Keeps a later enabling from initialising and subscribing twice; OnPausePanel also ignores
  // calls until this is set.
  started_ = true;
  Mediation::Init(appKeyAndroid);
  Mediation::ValidateIntegration();
  Mediation::LoadInterstitial();

  auto& e = Mediation::events();
  subscriptions_.On(e.interstitialAdOpened, [this] { OnInterstitialOpenEvent(); });
  subscriptions_.On(e.interstitialAdClosed, [this] { OnInterstitialClosedEvent(); });
  // Seeds the flag that ShowRewardedAds tests; without this it would stay false until the first
  // availability event.
  isVideoAvail = Mediation::IsRewardedVideoAvailable();
  subscriptions_.On(e.rewardedVideoAdOpened, [this] { OnRewardedOpenEvent(); });
  subscriptions_.On(e.rewardedVideoAdEnded, [this] { OnRewardedEndEvent(); });
  subscriptions_.On(e.rewardedVideoAdClosed, [this] { OnRewardedClosed(); });
  subscriptions_.On(e.rewardedVideoAdRewarded, [this](const sdk::ads::Placement& p) { OnRewardedCompleted(p); });
  subscriptions_.On(e.rewardedVideoAvailabilityChanged, [this](bool avail) { OnVideoAvailabilityChanged(avail); });
  focusListener_ = engine::AppFocus::AddListener([this](bool focused) {
    away_ = !focused;
    ForwardPause();
  });
  // Takes the focus as it is now. Starting focused matches the initial pauseTold_ of false, so the
  // SDK is told nothing; starting unfocused reports a pause at once.
  away_ = !engine::AppFocus::has();
  ForwardPause();
}

void AdsManager::OnDestroy() {
  // The event handlers and the focus listener capture this, so they must be removed before the
  // object goes.
  subscriptions_.RemoveAll();
  engine::AppFocus::RemoveListener(focusListener_);
}

void AdsManager::OnApplicationPause(bool isPaused) { Mediation::OnApplicationPause(isPaused); }

void AdsManager::OnPausePanel(bool open) {
  AdsManager* ads = _instance.get();
  if (!ads || !ads->started_) return;
  ads->pausePanelOpen_ = open;
  ads->ForwardPause();
}

void AdsManager::ForwardPause() {
  // Either cause is enough to pause. If the panel opens and then focus is lost, the SDK hears true
  // once; closing the panel while still away sends nothing, and only the return of focus sends
  // false.
  const bool paused = away_ || pausePanelOpen_;
  if (paused == pauseTold_) return;
  pauseTold_ = paused;
  OnApplicationPause(paused);
}

void AdsManager::ShowRewardedAds(std::function<void()> callback, const std::string& where, int level) {
  if (!isVideoAvail) return;
  // Callback and flag are set before the show, so its events find this request's callback and no
  // reward left from an earlier video.
  RewardedCompleteCallback = std::move(callback);
  _isFinishVideo = false;
  Mediation::ShowRewardedVideo();
  if (_isShowingAds) return;
  LogAdRequest(Zembra::AdsType::RewardedVideo, where, level);
}

void AdsManager::ShowInterstitialAd(const std::string& where, int level) {
  // When nothing is loaded this request only starts a load: no ad is shown or logged, and the
  // caller has to ask again.
  if (!Mediation::IsInterstitialReady()) {
    Mediation::LoadInterstitial();
    return;
  }
  Mediation::ShowInterstitial();
  if (_isShowingAds) return;
  LogAdRequest(Zembra::AdsType::Interstitial, where, level);
}

// The first of the ad's two logs; its failure never reaches the caller.
void AdsManager::LogAdRequest(Zembra::AdsType type, const std::string& where, int level) {
  // Stored before the attempt to log, so the close handler has this id even when the first log
  // fails.
  _sessionId = NewGuidText();
  try {
    Zembra::LogManager::LogAds(_sessionId, type, "unknown", "unknown", "unknown", where, level);
  } catch (const std::exception& e) {
    Log::Warning(std::string("AdsManager: the ad log was not sent: ") + e.what());
  }
}

void AdsManager::AddRewardedClosedListenner(std::function<void()> listener) {
  RewardedClosedListenner = std::move(listener);
}

bool AdsManager::IsVideoAdsAvailable() { return Mediation::IsRewardedVideoAvailable(); }

bool AdsManager::CheckCanShowInterstitialAds() { return true; }

void AdsManager::OnVideoAvailabilityChanged(bool avail) {
  isVideoAvail = avail;
  onVideoAvailableChanged(avail);
}

void AdsManager::OnRewardedOpenEvent() {
  Log::Info("OnRewardedOpenEvent");
  _isShowingAds = true;
}

void AdsManager::OnRewardedEndEvent() { Log::Info("OnRewardedEndEvent"); }

void AdsManager::OnRewardedCompleted(const sdk::ads::Placement&) { _isFinishVideo = true; }

void AdsManager::OnRewardedClosed() {
  Log::Info("OnRewardedClosed");
  _isShowingAds = false;
  AdsOpenEventTracking(VideoAdsTrackKey);
  // Fail stands unless the reward event arrived before this close.
  Zembra::AdsStatus outcome = Zembra::AdsStatus::Fail;
  if (_isFinishVideo) {
    if (RewardedCompleteCallback) RewardedCompleteCallback();
    AdsCompleteEventTracking(VideoAdsTrackKey);
    outcome = Zembra::AdsStatus::Success;
  } else if (RewardedClosedListenner) {
    RewardedClosedListenner();
  }
  Zembra::LogManager::UpdateLogAds(_sessionId, outcome);
}

void AdsManager::OnInterstitialOpenEvent() {
  Log::Info("OnInterstitialOpenEvent");
  _isShowingAds = true;
}

void AdsManager::OnInterstitialClosedEvent() {
  Log::Info("OnInterstitialClosedEvent");
  _isShowingAds = false;
  _isFinishVideo = true;
  // ShowInterstitialAd shows only a loaded ad, so the next one is requested as soon as this one
  // closes.
  Mediation::LoadInterstitial();
  AdsOpenEventTracking(FullscreenAdsTrackKey);
  AdsCompleteEventTracking(FullscreenAdsTrackKey);
  Zembra::LogManager::UpdateLogAds(_sessionId, Zembra::AdsStatus::Success);
}

void AdsManager::OnInterstitialEndEvent() { Log::Info("OnInterstitialEndEvent"); }

void AdsManager::AdsOpenEventTracking(const std::string& adType) {
  sdk::attribution::TrackEvent("af_ad_opened_" + Lower(adType), {{"af_type", adType}});
}

void AdsManager::AdsCompleteEventTracking(const std::string& adType) {
  sdk::attribution::TrackEvent("af_ad_complete_" + Lower(adType), {{"af_type", adType}});
}
