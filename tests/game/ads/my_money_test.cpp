#include "game/ads/my_money.h"

#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

using engine::Runtime;
using engine::testing::ScopedSetting;

class MyMoneyTest : public ads_testing::AdsTest {
 protected:
  MyMoney& Start() {
    MyMoney& money = *MyMoney::Instance();
    RunFor(0.6f);  // the rewarded video and the interstitial are loaded
    return money;
  }
};

// The cooldown counts game time: the first interstitial shows at once, a second one
// needs 90 seconds of it, and a time scale of 0 holds the count.
TEST_F(MyMoneyTest, InterstitialCooldownCountsGameTimeAndOnlyBelowNinetyBlocks) {
  ScopedSetting outcome("sdk.ads.outcome", "watched");
  MyMoney& money = Start();
  ASSERT_TRUE(sdk::ads::Mediation::IsInterstitialReady());
  {
    engine::Log::Capture log;
    EXPECT_TRUE(money.ShowAdInterstitial());
    EXPECT_TRUE(log.Contains("showing ads ..."));
  }
  EXPECT_EQ(money.timeAds, 0);
  RunFor(2.6f);  // the ad closes and the next one loads
  ASSERT_TRUE(sdk::ads::Mediation::IsInterstitialReady());

  struct Case {
    const char* name;
    float timeAds;
    float timeScale;
    int frames;  // of 0.25 s
    bool shows;
    const char* log;
  } cases[] = {
      {"a second call within 90 s is refused", 10, 1, 4, false, "cooling down = 11"},
      {"just below 90 is refused", 89.5f, 1, 1, false, "cooling down = 89.75"},
      {"exactly 90 shows", 89, 1, 4, true, "showing ads ..."},
      {"a time scale of 0 holds the count", 80, 0, 400, false, "cooling down = 80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    money.timeAds = c.timeAds;
    engine::Time::timeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) Runtime::Step(0.25f);
    engine::Time::timeScale(1);
    engine::Log::Capture log;
    EXPECT_EQ(money.ShowAdInterstitial(), c.shows);
    EXPECT_TRUE(log.Contains(c.log));
  }
  EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"interstitial_ads_show", "interstitial_ads_show"}));
}

TEST_F(MyMoneyTest, AnInterstitialNotReadyIsReportedAndLoadedForNextTime) {
  MyMoney& money = *MyMoney::Instance();
  engine::Log::Capture log;
  EXPECT_FALSE(money.ShowAdInterstitial());  // the first load is still running
  EXPECT_TRUE(log.Contains("ad not loaded, reload ..."));
  EXPECT_EQ(money.timeAds, 90);  // the cooldown is not reset
  EXPECT_EQ(AnalyticsEvents(), std::vector<std::string>{"interstitial_ads_fail_to_load"});
  RunFor(0.6f);
  EXPECT_TRUE(log.Contains("called InterstitialAdReadyEvent"));
  EXPECT_TRUE(money.ShowAdInterstitial());
  EXPECT_TRUE(AdLogs().size() == 1 && AdLogs()[0].type == "Interstitial");
}

TEST_F(MyMoneyTest, ARewardedVideoWithNoneAvailableAnswersFalseBeforeReturning) {
  MyMoney& money = *MyMoney::Instance();  // nothing loaded yet
  std::vector<bool> answers;
  EXPECT_FALSE(money.ShowRewardAds([&](bool ok) { answers.push_back(ok); }));
  EXPECT_EQ(answers, std::vector<bool>{false});
  RunFor(3.0f);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(AdLogs().empty());
  EXPECT_TRUE(AnalyticsEvents().empty());
}

// The callback says whether the video was watched to its reward; the ad log names the
// first network that has ads (the first one of the inventory has none).
TEST_F(MyMoneyTest, ARewardedVideoAnswersOnceWhetherItWasWatchedAndLogsItsNetwork) {
  struct Case {
    const char* outcome;
    bool answer;
  } cases[] = {{"watched", true}, {"closed_early", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    Fresh();
    ScopedSetting outcome("sdk.ads.outcome", c.outcome);
    MyMoney& money = Start();
    ASSERT_TRUE(money.CheckRewardAdsAvailable());
    std::vector<bool> answers;
    EXPECT_TRUE(money.ShowRewardAds([&](bool ok) { answers.push_back(ok); }));
    EXPECT_TRUE(answers.empty());
    RunFor(3.0f);
    EXPECT_EQ(answers, std::vector<bool>{c.answer});
    const auto logs = AdLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].type, "RewardedVideo");
    EXPECT_EQ(logs[0].adId, "mdw-2040");
    EXPECT_EQ(logs[0].adSource, "Meadow");
    EXPECT_EQ(logs[0].adName, "Meadow");
    EXPECT_EQ(logs[0].adWhere, "lose_game");
    EXPECT_EQ(logs[0].level, 1);
    EXPECT_EQ(logs[0].sessionId.value_or("").size(), 36u);
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"rewarded_ads_show", "rewarded_ads_completed"}));
  }
}

TEST_F(MyMoneyTest, ASecondCopyDestroysItselfWithoutTouchingTheSdk) {
  MyMoney& first = *MyMoney::Instance();
  engine::GameObject& copy = engine::GameObject::Create("MyMoney copy");
  copy.AddComponent<MyMoney>();
  const engine::Ref<engine::GameObject> copyRef(&copy);
  Runtime::Step(kFrame);
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(MyMoney::Instance(), &first);
  EXPECT_EQ(sdk::ads::Mediation::events().rewardedVideoAdClosed.size(), 1u);
}

}  // namespace
