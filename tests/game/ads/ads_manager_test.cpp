/*
 * Drives the ad manager over the simulated mediation SDK and checks what each request leaves
 * behind: callbacks, attribution events, and the ad logs waiting in the offline telemetry queue. A
 * case picks how the ad ends through the outcome setting, obtains the manager, steps frames until
 * the ads are loaded, then requests one and steps on until it closes. The log written at the
 * request and the status update written at the close share a session id. Further cases cover
 * pausing the SDK and requests made while nothing is loaded.
 */
#include "game/ads/ads_manager.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/core/app_focus.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/ui/panel_pause.h"

namespace {

using engine::Runtime;
using engine::testing::ScopedSetting;
using Names = std::vector<std::string>;

class AdsManagerTest : public ads_testing::AdsTest {
 protected:
  // Obtaining the instance starts the first loads, and twelve frames of 0.05 s are enough for them
  // to finish. A case that needs the state before loading calls Instance() itself.
  AdsManager& Start() {
    AdsManager& ads = *AdsManager::Instance();
    RunFor(0.6f);
    return ads;
  }
};

TEST_F(AdsManagerTest, ARewardedVideoClosedBeforeOrAfterItsRewardIsReportedAsSuch) {
  struct Case {
    const char* outcome;
    int callbacks, closedListener;
    Names attribution;
    const char* status;
  } cases[] = {
      {"closed_early", 0, 1, {"af_ad_opened_video"}, "Fail"},
      {"watched", 1, 0, {"af_ad_opened_video", "af_ad_complete_video"}, "Success"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    // Both passes share one fixture, so the queue and records of the first must go, or the second
    // would find two ad logs where one is expected.
    Fresh();
    ScopedSetting outcome("sdk.ads.outcome", c.outcome);
    AdsManager& ads = Start();
    ASSERT_TRUE(ads.isVideoAvail);
    int callbacks = 0, closed = 0;
    ads.AddRewardedClosedListenner([&] { ++closed; });
    ads.ShowRewardedAds([&] { ++callbacks; }, "free_spin", 7);
    RunFor(3.0f);
    EXPECT_EQ(callbacks, c.callbacks);
    EXPECT_EQ(closed, c.closedListener);
    EXPECT_EQ(AttributionEvents(), c.attribution);
    for (const nlohmann::json& r : AttributionRecords()) EXPECT_EQ(r["values"], (nlohmann::json{{"af_type", "VIDEO"}}));

    const auto logs = AdLogs();
    const auto updates = UpdateLogs();
    ASSERT_EQ(logs.size(), 1u);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(logs[0].type, "RewardedVideo");
    EXPECT_EQ(logs[0].adId, "unknown");
    EXPECT_EQ(logs[0].adSource, "unknown");
    EXPECT_EQ(logs[0].adName, "unknown");
    EXPECT_EQ(logs[0].adWhere, "free_spin");
    EXPECT_EQ(logs[0].level, 7);
    // 36 characters is the length of a UUID as text, 32 digits and four hyphens. A log without a
    // session id gives an empty string here, so it fails the check and does not throw.
    EXPECT_EQ(logs[0].sessionId.value_or("").size(), 36u);
    EXPECT_EQ(updates[0].sessionId, logs[0].sessionId);
    EXPECT_EQ(updates[0].status, c.status);
  }
}

// The SDK hears that the game is paused while it has no focus or while the pause panel
// is open: a video's countdown stands still meanwhile, and only the end of both resumes it.
TEST_F(AdsManagerTest, LosingFocusAndThePausePanelPauseTheSdk) {
  ScopedSetting outcome("sdk.ads.outcome", "watched");
  AdsManager& ads = Start();
  int rewards = 0;
  engine::Log::Capture log;
  ads.ShowRewardedAds([&] { ++rewards; }, "free_spin", 1);
  RunFor(0.5f);
  engine::AppFocus::Report(false);
  EXPECT_EQ(log.Count("Ad mediation: application paused"), 1u);
  // Three seconds is longer than the whole 2 s video, so a countdown that had kept running would
  // have paid the reward by now.
  RunFor(3);
  EXPECT_EQ(rewards, 0) << "the countdown stands still without focus";
  // The panel opens before the focus returns, so the two reasons to pause overlap. In the other
  // order the SDK would be resumed in between.
  AdsManager::OnPausePanel(true);
  engine::AppFocus::Report(true);
  RunFor(3);
  EXPECT_EQ(rewards, 0) << "the pause panel still holds it";
  EXPECT_EQ(log.Count("Ad mediation: application resumed"), 0u);
  AdsManager::OnPausePanel(false);
  EXPECT_EQ(log.Count("Ad mediation: application resumed"), 1u);
  EXPECT_EQ(log.Count("Ad mediation: application paused"), 1u) << "told once per change";
  RunFor(3);
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdsManagerTest, ThePausePanelTellsTheSdkAsItOpensClosesAndGoes) {
  Start();
  engine::GameObject& go = engine::GameObject::Create("PanelPause");
  PanelPause& pause = go.AddComponent<PanelPause>();
  engine::Log::Capture log;
  pause.Button_Pause_Game();
  EXPECT_EQ(log.Count("Ad mediation: application paused"), 1u);
  pause.Button_Resume();
  EXPECT_EQ(log.Count("Ad mediation: application resumed"), 1u);
  pause.Button_Pause_Game();
  Runtime::Destroy(go);
  Runtime::Step(kFrame);
  // The capture spans the whole case: one resume comes from the button, the second from the panel
  // being destroyed while it still held the pause.
  EXPECT_EQ(log.Count("Ad mediation: application resumed"), 2u) << "the scene left while paused";
}

TEST_F(AdsManagerTest, RequestsBeforeTheVideoOpensEachLogButARequestWhileOpenDoesNot) {
  ScopedSetting outcome("sdk.ads.outcome", "player");
  AdsManager& ads = Start();
  int callbacks = 0;
  ads.ShowRewardedAds([&] { ++callbacks; }, "free_car", 3);
  ads.ShowRewardedAds([&] { ++callbacks; }, "free_car", 3);  // the SDK refuses the second show
  ASSERT_EQ(AdLogs().size(), 2u);
  EXPECT_NE(AdLogs()[0].sessionId, AdLogs()[1].sessionId);
  // The later request replaces the earlier one while no video is open, so the single update at the
  // close must carry this id.
  const std::string second = AdLogs()[1].sessionId.value_or("");

  Runtime::Step(kFrame);    // the video opens
  // Without the flag the next request could be turned away for lack of a video, and the case would
  // not show that an open video alone blocks it.
  ads.isVideoAvail = true;  // as if the SDK had announced another video
  ads.ShowRewardedAds([&] { ++callbacks; }, "x2_coin", 3);
  EXPECT_EQ(AdLogs().size(), 2u);

  RunFor(2.1f);
  sdk::ads::Mediation::CloseAd();
  Runtime::Step(kFrame);
  // Three callbacks were handed over, but one video was watched, so one reward is paid.
  EXPECT_EQ(callbacks, 1);
  ASSERT_EQ(UpdateLogs().size(), 1u);
  EXPECT_EQ(UpdateLogs()[0].sessionId, second);
  EXPECT_EQ(UpdateLogs()[0].status, "Success");
}

TEST_F(AdsManagerTest, AnInterstitialCloseSendsBothFullscreenEventsAndSuccess) {
  // This outcome makes a rewarded video report "Fail". An interstitial has no reward to miss, so
  // closing it still counts as "Success".
  ScopedSetting outcome("sdk.ads.outcome", "closed_early");
  AdsManager& ads = Start();
  ASSERT_TRUE(ads.CheckCanShowInterstitialAds());
  ads.ShowInterstitialAd("lose_game", 4);
  RunFor(2.1f);
  EXPECT_EQ(AttributionEvents(), (Names{"af_ad_opened_fullscreen", "af_ad_complete_fullscreen"}));
  for (const nlohmann::json& r : AttributionRecords())
    EXPECT_EQ(r["values"], (nlohmann::json{{"af_type", "FULLSCREEN"}}));
  ASSERT_EQ(AdLogs().size(), 1u);
  EXPECT_EQ(AdLogs()[0].type, "Interstitial");
  EXPECT_EQ(AdLogs()[0].adWhere, "lose_game");
  EXPECT_EQ(AdLogs()[0].level, 4);
  ASSERT_EQ(UpdateLogs().size(), 1u);
  EXPECT_EQ(UpdateLogs()[0].sessionId, AdLogs()[0].sessionId);
  EXPECT_EQ(UpdateLogs()[0].status, "Success");
  RunFor(0.6f);
  EXPECT_TRUE(sdk::ads::Mediation::IsInterstitialReady());  // the next one was requested
}

TEST_F(AdsManagerTest, WithNothingAvailableARequestDoesNothingAndAvailabilityFollowsTheSdk) {
  ScopedSetting outcome("sdk.ads.outcome", "watched");
  AdsManager& ads = *AdsManager::Instance();
  std::vector<bool> told;
  ads.onVideoAvailableChanged = [&](bool a) { told.push_back(a); };
  EXPECT_FALSE(ads.isVideoAvail);  // read at start, before the first load ends
  int callbacks = 0;
  ads.ShowRewardedAds([&] { ++callbacks; }, "free_heal_booster", 1);
  ads.ShowInterstitialAd("lose_game", 1);  // none ready: a load is requested
  RunFor(0.6f);
  // Refused requests are not kept until a load ends: both kinds of ad are ready by now, yet
  // nothing was shown, called back or logged.
  EXPECT_FALSE(sdk::ads::Mediation::shownAd());
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(AdLogs().empty());
  EXPECT_TRUE(ads.isVideoAvail);
  EXPECT_TRUE(ads.IsVideoAdsAvailable());
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_TRUE(sdk::ads::Mediation::IsInterstitialReady());
}

}  // namespace
