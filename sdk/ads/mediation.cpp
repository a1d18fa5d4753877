/*
 * Simulates an ad SDK as one state machine: calls change a shared State, and Tick, run in the
 * Update stage, moves loads and the shown ad's countdown forward in unscaled time. Init must
 * succeed first, since it reads the inventory and registers Tick. A finished load fills a ready
 * slot, a show empties that slot and starts the countdown, and CloseAd ends the ad. Listeners hear
 * of all this through Raise, which queues each event, so they run after the state change that
 * caused it.
 */
#include "sdk/ads/mediation.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/platform.h"
#include "sdk/ads/inventory.h"
#include "sdk/ads/overlay.h"

namespace sdk::ads {

using engine::Log;

namespace {

constexpr const char* kSystemName = "sdk.ads";

// One load through the waterfall: the first network with fill serves it.
struct Load {
  bool active = false;
  // Total for the whole waterfall, including the networks that were tried without success.
  float secondsLeft = 0;
  int network = -1;  // the network that fills it; -1: none does
};

struct Showing {
  ShownAd ad;
  float closeEarlyAt = 0;  // seconds left when a scripted early close happens
};

struct State {
  bool initialized = false;
  Inventory inventory;
  bool trackNetwork = false;
  bool reachable = true;
  bool paused = false;
  Load interstitialLoad, rewardedLoad, bannerLoad;
  // Like the other network numbers, an index into inventory.networks; a show sets it back to -1,
  // so one load serves one show.
  int interstitialReady = -1;  // network of the loaded interstitial; -1: none
  int rewardedReady = -1;
  bool bannerIsLoaded = false, bannerWanted = false;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  std::optional<Showing> showing;
  engine::Ref<engine::GameObject> overlay, banner;
  OverlayMode overlayMode = OverlayMode::Auto;
};

// A function-local static is built on first use, so the reset hook and other callers never meet it
// unconstructed.
State& state() {
  static State s;
  return s;
}
MediationEvents& eventLists() {
  static MediationEvents e;
  return e;
}
// Runtime::Reset empties the main-thread queue before it runs this.
[[maybe_unused]] const bool mediationRegistered = (engine::Runtime::OnReset([] {
                                                     state() = State{};
                                                     eventLists() = MediationEvents{};
                                                   }),
                                                   true);

// type_identity_t keeps the arguments out of deduction, so their types come from the event alone.
// The lambda captures them by value, which lets callers pass temporaries such as an AdError that
// are gone before the queue runs. The event list is looked up when the queued call runs, not when
// it is posted.
template <class... Args> void Raise(AdEvent<Args...> MediationEvents::*event, std::type_identity_t<Args>... args) {
  engine::Runtime::Post([event, args...] { (eventLists().*event).Invoke(args...); });
}

// A shown ad and the banner get our own UI only when there is a window to see it.
bool WantOverlay() {
  switch (state().overlayMode) {
    case OverlayMode::Always: return true;
    case OverlayMode::Never: return false;
    case OverlayMode::Auto: break;
  }
  return engine::Display::initialized() && !engine::Display::isHeadless();
}

// Works out the result and its duration up front; Tick only waits for it. With Orchard (no fill,
// 0.5 s), Meadow (fill, 1 s) and Harbor (fill, 1.5 s) the load takes 0.5 + 1 = 1.5 s and yields
// index 1, and Harbor isn't tried. With outcome None all three are tried in vain: 3 s and index
// -1.
Load StartLoad() {
  const State& s = state();
  Load load;
  load.active = true;
  if (s.inventory.outcome == Outcome::None) {
    for (const Network& n : s.inventory.networks) load.secondsLeft += n.loadSeconds;
    return load;
  }
  for (std::size_t i = 0; i < s.inventory.networks.size(); ++i) {
    const Network& n = s.inventory.networks[i];
    load.secondsLeft += n.loadSeconds;
    if (n.fill) {
      load.network = static_cast<int>(i);
      break;
    }
  }
  return load;
}

// Does nothing while a rewarded video is loading or ready, so callers may ask at any time without
// restarting the wait.
void StartRewardedLoad() {
  State& s = state();
  if (s.rewardedLoad.active || s.rewardedReady >= 0) return;
  s.rewardedLoad = StartLoad();
}

// Gives an empty name for -1 or an index past the list; the overlay then leaves its network line
// blank.
std::string NetworkName(int index) {
  const auto& networks = state().inventory.networks;
  return index >= 0 && index < static_cast<int>(networks.size()) ? networks[index].name : "";
}

// On failure, problem receives the end of a sentence that Init completes in the log; character
// positions in it count from 1.
bool ValidKey(const std::string& key, std::string& problem) {
  if (key.size() != 8) {
    problem = "has " + std::to_string(key.size()) + " characters, expected 8 hexadecimal digits";
    return false;
  }
  for (std::size_t i = 0; i < key.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(key[i]))) {
      problem = "character " + std::to_string(i + 1) + " is not a hexadecimal digit";
      return false;
    }
  return true;
}

// Advances a load; true once it has finished this frame.
bool Advance(Load& load, float dt) {
  if (!load.active) return false;
  // Time beyond the end is dropped: 0.5 s left and a 0.6 s frame finish the load now. Clearing
  // active makes the result be reported once.
  load.secondsLeft -= dt;
  if (load.secondsLeft > 0) return false;
  load.active = false;
  return true;
}

// Brings the strip in line with the two flags and must be called after either changes. The strip
// is created the first time it is to be seen and afterwards only switched on and off. Without an
// overlay the flags still change, so bannerVisible answers the same when headless.
void UpdateBanner() {
  State& s = state();
  const bool visible = s.bannerIsLoaded && s.bannerWanted;
  if (visible && !s.banner && WantOverlay())
    s.banner = engine::Ref<engine::GameObject>(&CreateBannerStrip(s.bannerPosition));
  if (s.banner) s.banner->SetActive(visible);
}

// Order matters here: loads advance first, then the shown ad, whose part may end in CloseAd and so
// start a new rewarded load. That load begins to count down on the next frame.
void Tick() {
  State& s = state();
  if (!s.initialized || s.paused) return;
  const float dt = engine::Time::unscaledDeltaTime();

  if (Advance(s.interstitialLoad, dt)) {
    // The connection is tested when the load ends, not when it starts, so a connection lost and
    // regained in between does no harm. It is tested before the fill, so being offline is reported
    // as kNoConnection even if no network had ads.
    if (!s.reachable)
      Raise(&MediationEvents::interstitialAdLoadFailed, AdError{Mediation::kNoConnection, "No internet connection"});
    else if (s.interstitialLoad.network < 0)
      Raise(&MediationEvents::interstitialAdLoadFailed, AdError{Mediation::kNoFill, "No ads to show"});
    else {
      s.interstitialReady = s.interstitialLoad.network;
      Raise(&MediationEvents::interstitialAdReady);
    }
  }
  if (Advance(s.rewardedLoad, dt)) {
    if (s.reachable && s.rewardedLoad.network >= 0) {
      s.rewardedReady = s.rewardedLoad.network;
      Raise(&MediationEvents::rewardedVideoAvailabilityChanged, true);
    } else {
      Log::Info("Ad mediation: no rewarded video from any network");
    }
  }
  if (Advance(s.bannerLoad, dt)) {
    if (s.reachable && s.bannerLoad.network >= 0) {
      s.bannerIsLoaded = true;
      UpdateBanner();
    } else {
      Log::Info("Ad mediation: no banner from any network");
    }
  }

  if (!s.showing) return;
  ShownAd& ad = s.showing->ad;
  ad.secondsLeft = std::max(0.0f, ad.secondsLeft - dt);
  const Outcome outcome = s.inventory.outcome;
  // With a 5 s video closeEarlyAt is 2.5, so the ad closes halfway, before the reward below can be
  // raised. The return is needed because CloseAd resets showing, which leaves ad referring to a
  // destroyed object.
  if (outcome == Outcome::ClosedEarly && !ad.finished && ad.secondsLeft <= s.showing->closeEarlyAt) {
    Mediation::CloseAd();
    return;
  }
  if (ad.secondsLeft > 0 || ad.finished) return;
  // Set once per ad; the test above then returns on later frames, so the end and the reward are
  // raised a single time however long the card stays open.
  ad.finished = true;
  if (ad.kind == AdKind::RewardedVideo) {
    Raise(&MediationEvents::rewardedVideoAdEnded);
    Raise(&MediationEvents::rewardedVideoAdRewarded, Placement{ad.placement, "Reward", 1});
  }
  // Comes last because it destroys the ad, and it queues the closed event behind the reward. With
  // outcome Player the finished ad waits for the close button.
  if (outcome == Outcome::Watched) Mediation::CloseAd();
}

// Checks shared by both kinds of ad; a refusal is raised through the caller's own failure event.
// Whether an ad is loaded is left to the caller.
bool Showable(AdEvent<const AdError&> MediationEvents::*failed) {
  const State& s = state();
  if (!s.initialized) {
    Raise(failed, AdError{Mediation::kNotInitialised, "The ad mediation SDK is not initialised"});
    return false;
  }
  if (s.showing) {
    Raise(failed, AdError{Mediation::kAlreadyShowing, "Another ad is already showing"});
    return false;
  }
  return true;
}

void Show(AdKind kind, int network, const std::string& placement) {
  State& s = state();
  Showing showing;
  showing.ad = {kind, NetworkName(network), placement, s.inventory.videoSeconds, false};
  showing.closeEarlyAt = s.inventory.videoSeconds / 2;
  // Must be stored before the overlay is created, since CreateAdOverlay reads the ad back through
  // shownAd().
  s.showing = showing;
  if (WantOverlay()) s.overlay = engine::Ref<engine::GameObject>(&CreateAdOverlay());
}

}  // namespace

MediationEvents& Mediation::events() { return eventLists(); }

bool Mediation::Init(const std::string& appKey) {
  State& s = state();
  // A repeated call succeeds without looking at the new key or rereading the settings.
  if (s.initialized) {
    Log::Warning("Ad mediation: already initialised");
    return true;
  }
  std::string problem;
  if (!ValidKey(appKey, problem)) {
    Log::Error("Ad mediation: the application key " + problem + "; ads are unavailable");
    return false;
  }
  try {
    s.inventory = Inventory::FromSettings();
  } catch (const InventoryError& e) {
    Log::Error(std::string("Ad mediation: ") + e.what() + "; ads are unavailable");
    return false;
  }
  s.initialized = true;
  // Tick may already be registered; a second copy would run loads and countdowns at double speed.
  if (!engine::Runtime::HasSystem(kSystemName)) engine::Runtime::AddSystem(engine::Stage::Update, kSystemName, Tick);
  Log::Info("Ad mediation: initialised with " + std::to_string(s.inventory.networks.size()) + " networks");
  StartRewardedLoad();
  return true;
}

bool Mediation::initialized() { return state().initialized; }

void Mediation::ValidateIntegration() {
  const State& s = state();
  if (!s.initialized) {
    Log::Error("Ad mediation integration: not initialised");
    return;
  }
  Log::Info("Ad mediation integration: " + std::to_string(s.inventory.networks.size()) + " networks");
  for (const Network& n : s.inventory.networks)
    Log::Info("Ad mediation integration: " + n.name + (n.fill ? " - fill" : " - no fill") + ", load " +
              std::to_string(n.loadSeconds) + " s" + (n.id.empty() ? ", no ad unit id" : ", ad unit " + n.id));
}

void Mediation::ShouldTrackNetworkState(bool track) { state().trackNetwork = track; }

void Mediation::NetworkReachable(bool reachable) {
  State& s = state();
  if (s.reachable == reachable) return;
  s.reachable = reachable;
  // The new value is stored even without tracking, because Tick consults it for every finishing
  // load. Tracking only decides whether the rewarded slot reacts at once; a ready interstitial is
  // kept either way.
  if (!s.initialized || !s.trackNetwork) return;
  if (!reachable && s.rewardedReady >= 0) {
    s.rewardedReady = -1;
    Raise(&MediationEvents::rewardedVideoAvailabilityChanged, false);
  }
  if (reachable) StartRewardedLoad();
}

void Mediation::OnApplicationPause(bool paused) {
  state().paused = paused;
  Log::Info(std::string("Ad mediation: application ") + (paused ? "paused" : "resumed"));
}

void Mediation::LoadInterstitial() {
  State& s = state();
  if (!s.initialized) {
    Raise(&MediationEvents::interstitialAdLoadFailed,
          AdError{Mediation::kNotInitialised, "The ad mediation SDK is not initialised"});
    return;
  }
  // A request while one is loading or ready is ignored and raises no event.
  if (s.interstitialLoad.active || s.interstitialReady >= 0) return;
  s.interstitialLoad = StartLoad();
}

bool Mediation::IsInterstitialReady() { return state().initialized && state().interstitialReady >= 0; }

void Mediation::ShowInterstitial(const std::string& placement) {
  if (!Showable(&MediationEvents::interstitialAdShowFailed)) return;
  State& s = state();
  if (s.interstitialReady < 0) {
    Raise(&MediationEvents::interstitialAdShowFailed, AdError{Mediation::kNoFill, "No interstitial is loaded"});
    return;
  }
  const int network = s.interstitialReady;
  // The slot is emptied before the show, so the same load can't be shown twice.
  s.interstitialReady = -1;
  Show(AdKind::Interstitial, network, placement);
  Raise(&MediationEvents::interstitialAdOpened);
  Raise(&MediationEvents::interstitialAdShowSucceeded);
}

bool Mediation::IsRewardedVideoAvailable() { return state().initialized && state().rewardedReady >= 0; }

void Mediation::ShowRewardedVideo(const std::string& placement) {
  if (!Showable(&MediationEvents::rewardedVideoAdShowFailed)) return;
  State& s = state();
  if (s.rewardedReady < 0) {
    Raise(&MediationEvents::rewardedVideoAdShowFailed, AdError{Mediation::kNoFill, "No rewarded video is available"});
    return;
  }
  const int network = s.rewardedReady;
  s.rewardedReady = -1;
  Show(AdKind::RewardedVideo, network, placement);
  Raise(&MediationEvents::rewardedVideoAdOpened);
  Raise(&MediationEvents::rewardedVideoAdStarted);
  // The slot was emptied above; CloseAd starts the load that fills it again.
  Raise(&MediationEvents::rewardedVideoAvailabilityChanged, false);
}

void Mediation::LoadBanner(BannerSize, BannerPosition position) {
  State& s = state();
  if (!s.initialized) {
    Log::Warning("Ad mediation: banner not loaded, the SDK is not initialised");
    return;
  }
  // A strip's edge is fixed when it is created, so a new position discards it, and UpdateBanner
  // builds the next one at the stored position.
  if (s.banner && s.bannerPosition != position) {
    engine::Runtime::Destroy(*s.banner);
    s.banner.reset();
  }
  s.bannerPosition = position;
  // A loaded banner stays loaded, so later calls start no further load.
  if (!s.bannerLoad.active && !s.bannerIsLoaded) s.bannerLoad = StartLoad();
}

void Mediation::DisplayBanner() {
  state().bannerWanted = true;
  UpdateBanner();
}

void Mediation::HideBanner() {
  state().bannerWanted = false;
  UpdateBanner();
}

bool Mediation::bannerLoaded() { return state().bannerIsLoaded; }
bool Mediation::bannerVisible() { return state().bannerIsLoaded && state().bannerWanted; }

std::optional<ShownAd> Mediation::shownAd() {
  const State& s = state();
  if (!s.showing) return std::nullopt;
  // Returns a copy, which stays valid after CloseAd.
  return s.showing->ad;
}

void Mediation::CloseAd() {
  State& s = state();
  if (!s.showing) return;
  // Copied before the reset, which destroys the ad it is read from.
  const AdKind kind = s.showing->ad.kind;
  s.showing.reset();
  if (s.overlay) engine::Runtime::Destroy(*s.overlay);
  s.overlay.reset();
  if (kind == AdKind::RewardedVideo) {
    Raise(&MediationEvents::rewardedVideoAdClosed);
    // Rewarded videos reload by themselves after closing; interstitials wait for the next
    // LoadInterstitial.
    StartRewardedLoad();
  } else {
    Raise(&MediationEvents::interstitialAdClosed);
  }
}

void Mediation::ClickAd() {
  const State& s = state();
  if (s.showing && s.showing->ad.kind == AdKind::Interstitial) Raise(&MediationEvents::interstitialAdClicked);
}

OverlayMode Mediation::overlayMode() { return state().overlayMode; }
void Mediation::overlayMode(OverlayMode mode) { state().overlayMode = mode; }

}  // namespace sdk::ads
