// The ad-mediation stand-in: the SDK the game's ad managers talk to. Ads come from the
// local inventory in the settings (sdk/ads/inventory.h); loads take the networks' load
// times in real seconds, tried in waterfall order. Every event is raised on the main
// thread from the queue that Runtime drains once a frame, never inside the call that
// caused it. While an ad is shown, a full-screen overlay of our own UI covers the game
// when there is a window (none when headless); the scripted outcome ends it for tests
// and the autopilot.
//
// A key that is not 8 hexadecimal digits, or an unreadable inventory, is logged and
// leaves ads unavailable: loads fail, nothing is available or ready, shows fail.
#pragma once
#include <optional>
#include <string>

#include "sdk/ads/ad_event.h"

namespace sdk::ads {

struct AdError {
  int code = 0;
  std::string description;
};

struct Placement {
  std::string name;
  std::string rewardName;
  int rewardAmount = 0;
};

enum class BannerSize { Banner };  // the standard 320x50 banner
enum class BannerPosition { Bottom, Top };
enum class AdKind { RewardedVideo, Interstitial };
// Auto: the overlay is shown when there is a window.
enum class OverlayMode { Auto, Always, Never };

// What the overlay shows of the ad on screen.
struct ShownAd {
  AdKind kind = AdKind::RewardedVideo;
  std::string network;
  std::string placement;
  float secondsLeft = 0;  // of the countdown, real seconds
  bool finished = false;  // the countdown has run out
};

struct MediationEvents {
  AdEvent<> rewardedVideoAdOpened;
  AdEvent<> rewardedVideoAdClosed;
  AdEvent<bool> rewardedVideoAvailabilityChanged;
  AdEvent<> rewardedVideoAdStarted;
  AdEvent<> rewardedVideoAdEnded;
  AdEvent<const Placement&> rewardedVideoAdRewarded;
  AdEvent<const AdError&> rewardedVideoAdShowFailed;
  AdEvent<> interstitialAdReady;
  AdEvent<const AdError&> interstitialAdLoadFailed;
  AdEvent<> interstitialAdShowSucceeded;
  AdEvent<const AdError&> interstitialAdShowFailed;
  AdEvent<> interstitialAdClicked;
  AdEvent<> interstitialAdOpened;
  AdEvent<> interstitialAdClosed;
};

class Mediation {
 public:
  // Error codes carried by AdError.
  static constexpr int kNotInitialised = 508;
  static constexpr int kNoFill = 509;
  static constexpr int kNoConnection = 520;
  static constexpr int kAlreadyShowing = 526;

  static MediationEvents& events();

  // Reads the inventory and starts loading a rewarded video. False, with an error in
  // the log, when the key is not 8 hexadecimal digits or the inventory is unreadable.
  static bool Init(const std::string& appKey);
  static bool initialized();
  // Writes the inventory's networks to the log.
  static void ValidateIntegration();
  // With tracking on, losing the connection makes the rewarded video unavailable and
  // regaining it loads one again.
  static void ShouldTrackNetworkState(bool track);
  // The device's connection (the stand-in's; on at start). Loads fail while it is off.
  static void NetworkReachable(bool reachable);
  // Loads and countdowns stand still while the application is paused.
  static void OnApplicationPause(bool paused);

  static void LoadInterstitial();
  static bool IsInterstitialReady();
  static void ShowInterstitial(const std::string& placement = "DefaultInterstitial");

  static bool IsRewardedVideoAvailable();
  static void ShowRewardedVideo(const std::string& placement = "DefaultRewardedVideo");

  static void LoadBanner(BannerSize size, BannerPosition position);
  static void DisplayBanner();
  static void HideBanner();
  static bool bannerLoaded();
  // Loaded and displayed: the strip is on screen.
  static bool bannerVisible();

  // The ad on screen, if any.
  static std::optional<ShownAd> shownAd();
  // The overlay's close button: a rewarded video closed before its countdown ends
  // grants nothing.
  static void CloseAd();
  // A tap on the ad's card.
  static void ClickAd();

  static OverlayMode overlayMode();
  static void overlayMode(OverlayMode mode);
};

}  // namespace sdk::ads
