/*
 * Runs the ad mediation against an inventory given as text, and checks both its state and the
 * order of the events it sends. Settings are put in place before Init, since the tests expect it
 * to act on them. Time then advances in fixed frames, long enough for loads and countdowns to
 * finish or deliberately stopping short of that. The event log is usually created after the first
 * load, so that it holds just the events of the step being tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_test_fixture.h"
#include "support/ads_events.h"
#include "support/scoped_setting.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "sdk/ads/inventory.h"
#include "sdk/ads/mediation.h"

namespace {

using ads_testing::EventLog;
using engine::Runtime;
using engine::testing::ScopedSetting;
using sdk::ads::Mediation;
using Names = std::vector<std::string>;

constexpr float kFrame = 0.05f;
// Eight hexadecimal digits, the form Init accepts.
constexpr const char* kKey = "6b1d2a4f";

// Runs frames for about `seconds` of real time.
void RunFor(float seconds) {
  // Rounds up to whole frames, with slack so that float drift adds none: 0.6 s is 12 frames and
  // 0.15 s is 3.
  for (float t = 0; t < seconds - 1e-4f; t += kFrame) Runtime::Step(kFrame);
}

// The settings are members, so they are in force before a test body calls Init. A test that needs
// another value declares its own ScopedSetting over them.
class MediationTest : public engine::testing::EngineTest {
 protected:
  // Loads take 0.2 + 0.3 s through the waterfall; a shown ad counts down 2 s.
  ScopedSetting inventory{"sdk.ads.inventory", "Orchard:nofill:0.2;Meadow:fill:0.3:mdw-1"};
  ScopedSetting seconds{"sdk.ads.video_seconds", "2"};
};

TEST(AdInventoryTest, ReadsNetworksAndNamesTheEntryThatIsWrong) {
  const auto networks = sdk::ads::Inventory::ParseNetworks("Orchard:nofill:0.5;Meadow:fill:1:mdw-2040");
  ASSERT_EQ(networks.size(), 2u);
  EXPECT_EQ(networks[0].name, "Orchard");
  EXPECT_FALSE(networks[0].fill);
  EXPECT_FLOAT_EQ(networks[0].loadSeconds, 0.5f);
  EXPECT_EQ(networks[0].id, "");
  EXPECT_TRUE(networks[1].fill);
  EXPECT_EQ(networks[1].id, "mdw-2040");
  // An empty text means no networks, whereas an empty entry between two semicolons is an error, as
  // the last case below shows.
  EXPECT_TRUE(sdk::ads::Inventory::ParseNetworks("").empty());

  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"Orchard:fill", "expected name:fill|nofill:loadSeconds[:id]"},
      {"Orchard:fill:1:id:more", "expected name:fill|nofill:loadSeconds[:id]"},
      {"Orchard:full:1", "fill must be \"fill\" or \"nofill\""},
      {"Orchard:fill:-1", "load time"},
      {"Orchard:fill:soon", "load time"},
      {":fill:1", "the name"},
      {"Orch$$$ard:fill:1", "the name"},
      {"Orchard:fill:1:", "the id"},
      {"Orchard:fill:1:a~~~b", "the id"},
      {"Orchard:fill:1;;Meadow:fill:1", "network \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      sdk::ads::Inventory::ParseNetworks(c.text);
      // Reached only when the parser did not throw. A rejected text must name the setting as well
      // as what is wrong with it, so both are looked for.
      ADD_FAILURE() << "accepted";
    } catch (const sdk::ads::InventoryError& e) {
      EXPECT_NE(std::string(e.what()).find("sdk.ads.inventory"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(sdk::ads::Inventory::ParseOutcome("skip"), sdk::ads::InventoryError);
}

TEST_F(MediationTest, ABadKeyOrInventoryIsLoggedAndLeavesAdsUnavailable) {
  struct Case {
    const char* name;
    const char* key;
    const char* inventory;
    const char* error;  // empty: initialises
  } cases[] = {
      {"lower-case key", "6b1d2a4f", "Meadow:fill:0.1", ""},
      {"upper-case key", "6B1D2A4F", "Meadow:fill:0.1", ""},
      {"short key", "6b1d2a4", "Meadow:fill:0.1", "has 7 characters, expected 8 hexadecimal digits"},
      {"long key", "6b1d2a4f0", "Meadow:fill:0.1", "has 9 characters"},
      {"not hexadecimal", "6b1d2a4g", "Meadow:fill:0.1", "character 8 is not a hexadecimal digit"},
      {"empty key", "", "Meadow:fill:0.1", "has 0 characters"},
      {"bad inventory", "6b1d2a4f", "Meadow:fill", "sdk.ads.inventory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first rows leave the mediation initialised, so each row begins from a reset runtime.
    Runtime::Reset();
    ScopedSetting inv("sdk.ads.inventory", c.inventory);
    EventLog events;
    engine::Log::Capture log;
    const bool ok = Mediation::Init(c.key);
    const bool expectOk = std::string(c.error).empty();
    EXPECT_EQ(ok, expectOk);
    EXPECT_EQ(Mediation::initialized(), expectOk);
    // Well over the 0.1 s load, so a video that is still unavailable is due to the failed Init and
    // not to waiting too briefly.
    RunFor(0.5f);
    EXPECT_EQ(Mediation::IsRewardedVideoAvailable(), expectOk);
    if (expectOk) continue;
    EXPECT_EQ(log.Count(c.error), 1u);
    EXPECT_EQ(log.Count("ads are unavailable"), 1u);
    // The log must not repeat the rejected key. The empty key is left out because an empty string
    // is found in any message.
    if (std::string(c.key).size() > 0) {
      for (const engine::LogEntry& e : log.entries()) EXPECT_EQ(e.message.find(c.key), std::string::npos) << e.message;
    }
    Mediation::LoadInterstitial();
    Mediation::ShowRewardedVideo();
    Mediation::LoadBanner(sdk::ads::BannerSize::Banner, sdk::ads::BannerPosition::Bottom);
    RunFor(0.5f);
    // The refused banner load sends no event, so two calls out of three show up here.
    EXPECT_EQ(events.names, (Names{"interstitial load failed: The ad mediation SDK is not initialised",
                                   "rewarded show failed: The ad mediation SDK is not initialised"}));
    EXPECT_FALSE(Mediation::IsInterstitialReady());
    EXPECT_FALSE(Mediation::bannerLoaded());
  }
}

TEST_F(MediationTest, EventsArriveOnALaterFrameNeverInsideTheCall) {
  ASSERT_TRUE(Mediation::Init(kKey));
  RunFor(0.6f);
  ASSERT_TRUE(Mediation::IsRewardedVideoAvailable());
  EventLog events;
  Mediation::ShowRewardedVideo();
  EXPECT_TRUE(events.names.empty());
  EXPECT_FALSE(Mediation::IsRewardedVideoAvailable());  // taken by the show at once
  Runtime::Step(kFrame);
  // The availability flag dropped during the call, but its event still waits its turn behind the
  // two that report the opening.
  EXPECT_EQ(events.names, (Names{"rewarded opened", "rewarded started", "unavailable"}));
}

// The waterfall costs every tried network's load time, in real seconds: a time scale
// of 0 does not hold a load back, a paused application does.
TEST_F(MediationTest, LoadsTakeTheWaterfallsTimeInRealSecondsAndWaitWhilePaused) {
  engine::Time::timeScale(0);
  ASSERT_TRUE(Mediation::Init(kKey));
  EventLog events;
  // The load needs 0.5 s in all. 0.3 s passes here, the 2 s spent paused add nothing, 0.15 s more
  // makes 0.45 s and is still short, and the last 0.1 s completes it.
  RunFor(0.3f);
  Mediation::OnApplicationPause(true);
  RunFor(2.0f);
  EXPECT_TRUE(events.names.empty());
  Mediation::OnApplicationPause(false);
  RunFor(0.15f);
  EXPECT_FALSE(Mediation::IsRewardedVideoAvailable());
  RunFor(0.1f);
  EXPECT_TRUE(Mediation::IsRewardedVideoAvailable());
  // The flag can change a frame ahead of its event, so one more frame is run before the log is
  // read.
  Runtime::Step(kFrame);
  EXPECT_EQ(events.names, Names{"available"});
}

// Plays one video for each way it can end. The events up to the start are the same in all rows, so
// a row lists just what follows them.
TEST_F(MediationTest, ARewardedVideoRewardsOnlyWhenItsCountdownEndsBeforeItCloses) {
  const Names opened{"rewarded opened", "rewarded started", "unavailable"};
  const Names closedEarly{"rewarded closed", "available"};
  const Names watched{"rewarded ended", "rewarded", "rewarded closed", "available"};
  struct Case {
    const char* outcome;
    float closeAfter;  // player: seconds until the close button; < 0: not pressed
    Names after;
  } cases[] = {
      {"watched", -1, watched},
      {"closed_early", -1, closedEarly},
      {"player", 0.5f, closedEarly},
      {"player", 2.5f, {"rewarded ended", "rewarded", "rewarded closed", "available"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outcome) + " " + std::to_string(c.closeAfter));
    Runtime::Reset();
    ScopedSetting outcome("sdk.ads.outcome", c.outcome);
    ASSERT_TRUE(Mediation::Init(kKey));
    RunFor(0.6f);
    ASSERT_TRUE(Mediation::IsRewardedVideoAvailable());
    EventLog events;
    Mediation::ShowRewardedVideo("free_spin");
    if (c.closeAfter >= 0) {
      RunFor(c.closeAfter);
      // Holds in the 2.5 s row too: once its 2 s countdown is over, an ad left to the player stays
      // open until it is closed. The other outcomes close without a call.
      ASSERT_TRUE(Mediation::shownAd());
      Mediation::CloseAd();
    }
    // Covers a 2 s countdown followed by a 0.5 s load of the next video.
    RunFor(3.0f);
    EXPECT_FALSE(Mediation::shownAd());
    Names expected = opened;
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(events.names, expected);
    EXPECT_TRUE(Mediation::IsRewardedVideoAvailable());  // the next one is loaded
  }
}

TEST_F(MediationTest, InterstitialLoadsOnRequestShowsOnceAndRefusesASecondShow) {
  ScopedSetting outcome("sdk.ads.outcome", "watched");
  ASSERT_TRUE(Mediation::Init(kKey));
  RunFor(0.6f);
  EventLog events;
  // Unlike the rewarded video, which loads by itself after Init, an interstitial has to be
  // requested, so this show fails although enough time has passed.
  Mediation::ShowInterstitial();
  Runtime::Step(kFrame);
  EXPECT_EQ(events.names, Names{"interstitial show failed: No interstitial is loaded"});
  events.names.clear();

  Mediation::LoadInterstitial();
  RunFor(0.6f);
  ASSERT_TRUE(Mediation::IsInterstitialReady());
  Mediation::ShowInterstitial();
  EXPECT_FALSE(Mediation::IsInterstitialReady());
  // The interstitial is already used up at this point, yet the expected message says another ad is
  // showing. That check therefore has to come before the one for a loaded ad.
  Mediation::ShowInterstitial();
  Mediation::ShowRewardedVideo();
  // Just past the 2 s countdown, enough for the shown ad to close.
  RunFor(2.1f);
  EXPECT_EQ(events.names, (Names{"interstitial ready", "interstitial opened", "interstitial show succeeded",
                                 "interstitial show failed: Another ad is already showing",
                                 "rewarded show failed: Another ad is already showing", "interstitial closed"}));
  EXPECT_FALSE(Mediation::IsInterstitialReady());  // the game asks for the next one
}

TEST_F(MediationTest, NoneAvailableFillsNothing) {
  ScopedSetting outcome("sdk.ads.outcome", "none");
  ASSERT_TRUE(Mediation::Init(kKey));
  EventLog events;
  Mediation::LoadInterstitial();
  Mediation::LoadBanner(sdk::ads::BannerSize::Banner, sdk::ads::BannerPosition::Bottom);
  Mediation::DisplayBanner();
  RunFor(1.0f);
  EXPECT_FALSE(Mediation::IsRewardedVideoAvailable());
  EXPECT_FALSE(Mediation::IsInterstitialReady());
  EXPECT_FALSE(Mediation::bannerVisible());
  // Of the three kinds of ad, only the interstitial reports that nothing was found. The rewarded
  // video and the banner simply stay unavailable.
  EXPECT_EQ(events.names, Names{"interstitial load failed: No ads to show"});
}

// Both rows lose the connection with a video already loaded. Tracking decides whether that video
// is withdrawn; a new interstitial load fails in either case.
TEST_F(MediationTest, ATrackedNetworkLossTakesTheVideoAwayAndItsReturnLoadsOne) {
  struct Case {
    bool track;
    Names afterLoss, afterReturn;
  } cases[] = {
      {true, {"unavailable", "interstitial load failed: No internet connection"}, {"available"}},
      {false, {"interstitial load failed: No internet connection"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    Runtime::Reset();
    ASSERT_TRUE(Mediation::Init(kKey));
    Mediation::ShouldTrackNetworkState(c.track);
    RunFor(0.6f);
    EventLog events;
    Mediation::NetworkReachable(false);
    Mediation::LoadInterstitial();
    RunFor(0.6f);
    EXPECT_EQ(events.names, c.afterLoss);
    EXPECT_EQ(Mediation::IsRewardedVideoAvailable(), !c.track);
    // Emptied so that the events after the return are compared on their own.
    events.names.clear();
    Mediation::NetworkReachable(true);
    RunFor(0.6f);
    EXPECT_EQ(events.names, c.afterReturn);
    // The tracked row has loaded a new video by now. The untracked one kept its first, which is
    // why it expects no event.
    EXPECT_TRUE(Mediation::IsRewardedVideoAvailable());
  }
}

TEST_F(MediationTest, TheBannerShowsOnceLoadedAndDisplayedAndHides) {
  ASSERT_TRUE(Mediation::Init(kKey));
  // The request is remembered: the banner appears once loaded, without a second call.
  Mediation::DisplayBanner();
  EXPECT_FALSE(Mediation::bannerVisible());  // asked before it was loaded
  Mediation::LoadBanner(sdk::ads::BannerSize::Banner, sdk::ads::BannerPosition::Bottom);
  RunFor(0.6f);
  EXPECT_TRUE(Mediation::bannerLoaded());
  EXPECT_TRUE(Mediation::bannerVisible());
  Mediation::HideBanner();
  EXPECT_FALSE(Mediation::bannerVisible());
}

// The overlay as the player meets it: a card that says it is an advertisement, a
// countdown, and a close button that ends the video without its reward.
TEST_F(MediationTest, TheOverlaysCloseButtonEndsTheVideoWithoutItsReward) {
  Mediation::overlayMode(sdk::ads::OverlayMode::Always);
  ASSERT_TRUE(Mediation::Init(kKey));
  RunFor(0.6f);
  // The overlay object exists only while an ad is shown; it is looked for again after the close.
  EXPECT_EQ(engine::GameObject::Find("Ad overlay"), nullptr);
  EventLog events;
  Mediation::ShowRewardedVideo();
  Runtime::Step(kFrame);
  engine::GameObject* overlay = engine::GameObject::Find("Ad overlay");
  ASSERT_NE(overlay, nullptr);
  std::vector<std::string> texts;
  for (engine::Text* t : overlay->GetComponentsInChildren<engine::Text>()) texts.push_back(t->text);
  // The card names Meadow because Orchard, tried first, has no fill. The order matters as well:
  // the countdown is read below as entry 3.
  EXPECT_EQ(texts, (std::vector<std::string>{"ADVERTISEMENT", "Rewarded video", "from Meadow", "Reward in 2 s",
                                             "Close (no reward)"}));
  RunFor(1.2f);
  // About 0.75 s is left by now, so the countdown rounds up.
  EXPECT_EQ(overlay->GetComponentsInChildren<engine::Text>()[3]->text, "Reward in 1 s");

  // The close button sits 140 units below the card's centre, in the middle of the screen.
  engine::Input::SimulateMousePosition({640, 220});
  // Press and release fall in different frames so that the button sees both. Measured upwards from
  // the bottom, 140 below a centre at height 360 is 220.
  engine::Input::SimulateMouseButton(0, true);
  Runtime::Step(kFrame);
  engine::Input::SimulateMouseButton(0, false);
  RunFor(0.2f);
  EXPECT_FALSE(Mediation::shownAd());
  EXPECT_EQ(engine::GameObject::Find("Ad overlay"), nullptr);
  // The list ends without a new "available" because 0.2 s is too short for the 0.5 s reload. The
  // click also came well before the 2 s were up, so no reward was due.
  EXPECT_EQ(events.names, (Names{"rewarded opened", "rewarded started", "unavailable", "rewarded closed"}));
}

}  // namespace
