// The lucky spin: a coin spin needs more than 5 coins, the draw never lands on the last
// coin segment, the wheel ends on the drawn segment, and each segment's grant.
#include "game/economy/lucky_spin.h"

#include <array>
#include <cmath>

#include "economy_fixture.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace economy_testing {
namespace {

using Index = LuckySpin::RewardIndex;

// Takes a LuckySpin through draw, turning wheel, pop-up and grant, and reads the outcome from
// balances, labels, sounds, log lines and the wheel's angle. BuildWheel comes first in each test
// because it creates the overlay and the home sound player as well as the wheel. Time advances by
// stepping frames, so a check placed before a wait sees only what the call did at once. Angles are
// folded into 0 up to 360 before they are compared: 1597.5 becomes 157.5, and -30 becomes 330.
float Degrees360(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

class LuckySpinTest : public EconomyTest {
 protected:
  LuckySpin& BuildWheel() {
    BuildScreens();
    engine::GameObject& object = engine::GameObject::Create("LuckySpin");
    // Inactive until every reference is set, since activation already logs the showing and starts
    // the turn to the rest angle.
    object.SetActive(false);
    wheel = &object.AddComponent<LuckySpin>();
    wheel->mainSpin = engine::Ref<engine::Transform>(&engine::GameObject::Create("Wheel").transform());
    engine::GameObject& pop = engine::GameObject::Create("Reward");
    pop.SetActive(false);
    wheel->rewardRoot = engine::Ref<engine::GameObject>(&pop);
    wheel->rewardImageObj =
        engine::Ref<engine::Image>(&engine::GameObject::Create("RewardIcon").AddComponent<engine::Image>());
    wheel->rewardAmountObj = engine::Ref<engine::Text>(&game_testing::NewText("RewardAmount"));
    auto& source = object.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    wheel->audioSource = engine::Ref<engine::AudioSource>(&source);
    wheel->clip_Button_Click = Clip("button_click");
    // Indexed by segment: the odd entries are the coin amounts and the even ones single boosters.
    // Segment 3 therefore shows "+20" and segment3.png.
    wheel->rewardAmount = {1, 10, 1, 20, 1, 30, 1, 50};
    for (int i = 0; i < 8; ++i) wheel->rewardImage.push_back("segment" + std::to_string(i) + ".png");
    wheel->spinButtons.emplace_back(&engine::GameObject::Create("CoinSpin").AddComponent<engine::Button>());
    object.SetActive(true);
    return *wheel;
  }
  static void Wait(float seconds) {
    // Whole frames are stepped, so the wait may run slightly past the requested time.
    for (float t = 0; t < seconds; t += 0.05f) engine::Runtime::Step(0.05f);
  }
  // The wheel's own clicks since the last call.
  static int WheelClicks() {
    // Counts over the shared play records without emptying them, so the count runs from the last
    // clearing. HomeSounds does empty them and must be called after this one when a test needs
    // both.
    int clicks = 0;
    for (const engine::PlayRecord& r : engine::Audio::played())
      if (r.oneShot && r.source == "LuckySpin" && r.clip == "button_click") ++clicks;
    return clicks;
  }
  bool PopUpShown() const { return wheel->rewardRoot->activeSelf(); }
  float WheelAngle() const { return Degrees360(wheel->mainSpin->localEulerAngles().z); }

  LuckySpin* wheel = nullptr;
};

TEST_F(LuckySpinTest, TheFirstShowingTurnsTheWheelToItsRestAngle) {
  // Opened before the build because the event is logged during activation.
  engine::Log::Capture log;
  BuildWheel();
  EXPECT_EQ(log.Count("Analytics event: lucky_spin_show"), 1u);
  Wait(1.1f);
  EXPECT_NEAR(WheelAngle(), 22.5f, 0.01f);
  wheel->gameObject().SetActive(false);
  wheel->gameObject().SetActive(true);
  EXPECT_EQ(log.Count("Analytics event: lucky_spin_show"), 1u) << "only the first showing";
}

TEST_F(LuckySpinTest, ACoinSpinNeedsMoreThanFiveCoins) {
  // The price is 5 but the balance must exceed it: 5 coins are refused and stay 5, while 6 coins
  // spin and leave 1.
  struct Case {
    int coins;
    bool spins;
  } cases[] = {{5, false}, {6, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins");
    // Without a fresh store the 5 coins left by the first row would add to the 6 of the second.
    Fresh();
    GameDataBase::ChangeCoin(c.coins);
    BuildWheel();
    engine::Audio::ClearPlayed();
    engine::Log::Capture log;

    wheel->OnButtonCoinSpin();

    const int left = c.spins ? c.coins - 5 : c.coins;
    EXPECT_EQ(GameDataBase::GetNumberCoin(), left);
    EXPECT_EQ(overlay->coinText->text, std::to_string(left)) << "the coin display is refreshed either way";
    EXPECT_EQ(WheelClicks(), 1);
    EXPECT_EQ(log.Count("Analytics event: lucky_spin_start_spin_by_coin"), c.spins ? 1u : 0u);
    EXPECT_EQ(overlay->textInfo->text, c.spins ? "" : "Insufficient Coins");
    EXPECT_EQ(HomeSounds(), c.spins ? std::vector<std::string>{} : std::vector<std::string>{"buy_fail"});
    EXPECT_EQ(wheel->spinButtons[0]->interactable, !c.spins) << "blocked while the wheel turns";
    // Refused rows wait just as long, which proves that no pop-up arrives late.
    Wait(4.1f + LuckySpin::kResultWaitSeconds);
    EXPECT_EQ(PopUpShown(), c.spins);
    EXPECT_TRUE(wheel->spinButtons[0]->interactable);
  }
}

TEST_F(LuckySpinTest, TheDrawNeverLandsOnTheLastCoinSegment) {
  BuildWheel();
  // A fixed seed makes the counts the same on each run.
  engine::Random::InitState(7);
  // Nine slots also give the value 8 a place, so it would be counted rather than written past the
  // end.
  std::array<int, 9> counts{};
  const int spins = 7000;
  for (int i = 0; i < spins; ++i) {
    // The segment is drawn within the call, so thousands of draws need no frames between them.
    wheel->StartSpin();
    ++counts[static_cast<int>(wheel->rewardedIndex)];
  }
  EXPECT_EQ(counts[7], 0);
  // Seven segments share 7000 draws, about 1000 each. The margin of 150 is roughly five standard
  // deviations of an even draw.
  for (int segment = 0; segment < 7; ++segment) EXPECT_NEAR(counts[segment], spins / 7, 150) << segment;
}

TEST_F(LuckySpinTest, ASpinEndsOnTheDrawnSegmentAndShowsItsReward) {
  BuildWheel();
  Wait(1.1f);
  // Redraws until the wanted segment comes up. With a chance of one in seven per draw, 200 tries
  // practically cannot all miss, and the last call starts the turn that is checked below.
  for (int i = 0; i < 200 && wheel->rewardedIndex != Index::coin_2; ++i) wheel->StartSpin();
  ASSERT_EQ(wheel->rewardedIndex, Index::coin_2);
  // The rest angle, four full turns (1440) and three segments of 45 degrees (135) give 1597.5,
  // seen on the wheel as 157.5.
  EXPECT_FLOAT_EQ(wheel->EndAngle(Index::coin_2), 22.5f + 1440 + 135);
  // Called only to discard the sounds so far, leaving the reward sound alone in the later check.
  HomeSounds();
  engine::Log::Capture log;
  Wait(2);
  EXPECT_FALSE(PopUpShown()) << "still turning";
  Wait(2.1f);
  EXPECT_NEAR(WheelAngle(), Degrees360(22.5f + 1440 + 135), 0.01f);
  EXPECT_FALSE(PopUpShown()) << "the stopped wheel is seen a moment first";
  EXPECT_FALSE(wheel->spinButtons[0]->interactable) << "and cannot be spun again meanwhile";
  Wait(LuckySpin::kResultWaitSeconds);
  EXPECT_TRUE(PopUpShown());
  EXPECT_EQ(wheel->rewardAmountObj->text, "+20");
  EXPECT_EQ(wheel->rewardImageObj->sprite, "segment3.png");
  EXPECT_TRUE(log.Contains("reward = coin_2"));
  EXPECT_EQ(log.Count("Analytics event: lucky_spin_get_reward"), 1u);
  EXPECT_EQ(HomeSounds(), std::vector<std::string>{"reward"});
}

TEST_F(LuckySpinTest, EachSegmentGrantsItsRewardOnceOrDoubledAfterAVideo) {
  struct Case {
    Index index;
    int coins, heal, shield, time, x2;  // single grant; the doubled one is twice
  } cases[] = {
      {Index::free_spin, 0, 0, 0, 0, 1},  // its pop-up shows entry 0 of the amounts
      {Index::coin_1, 10, 0, 0, 0, 0},   {Index::time_booster, 0, 0, 0, 1, 0},
      {Index::coin_2, 20, 0, 0, 0, 0},   {Index::guard_booster, 0, 0, 1, 0, 0},
      {Index::coin_3, 30, 0, 0, 0, 0},   {Index::heart_booster, 0, 1, 0, 0, 0},
      {Index::coin_4, 50, 0, 0, 0, 0},   {Index::rewardCount, 0, 0, 0, 0, 1},  // before any spin
  };
  for (int multiply : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(LuckySpin::Name(c.index)) + " x" + std::to_string(multiply));
      Fresh();
      BuildWheel();
      if (multiply == 2) OfferVideos();
      // Skips the draw and the turn: the index and the pop-up are set directly, so each segment
      // can be tested without luck.
      wheel->rewardedIndex = c.index;
      wheel->ShowReward(c.index);
      engine::Audio::ClearPlayed();
      if (multiply == 1) {
        wheel->OnClaimReward();
      } else {
        wheel->OnX2Reward();
        // Checked before any frame is stepped; the doubled grant and the closing of the pop-up
        // wait for the video.
        EXPECT_TRUE(PopUpShown()) << "nothing before the video ends";
        WatchVideo();
      }
      EXPECT_EQ(GameDataBase::GetNumberCoin(), multiply * c.coins);
      EXPECT_EQ(GameDataBase::GetNumberOfBoosterHeal(), multiply * c.heal);
      EXPECT_EQ(GameDataBase::GetNumberOfBoosterShield(), multiply * c.shield);
      EXPECT_EQ(GameDataBase::GetNumberOfBoosterTime(), multiply * c.time);
      EXPECT_EQ(GameDataBase::GetNumberOfBoosterX2Coin(), multiply * c.x2);
      EXPECT_EQ(overlay->coinText->text, std::to_string(multiply * c.coins));
      EXPECT_FALSE(PopUpShown());
      EXPECT_EQ(WheelClicks(), 1);
      EXPECT_EQ(wheel->rewardedIndex, c.index) << "a grant keeps the last segment";
    }
  }
}

TEST_F(LuckySpinTest, VideosThatAreNotWatchedGiveNoSpinAndNoDoubling) {
  struct Case {
    const char* outcome;
    bool watched;
    int coins;  // a watched doubling after the single reward was taken pays nothing more
  } cases[] = {{"closed_early", false, 0}, {"watched", true, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    Fresh();
    BuildWheel();
    OfferVideos(c.outcome);
    engine::Log::Capture log;
    wheel->OnButtonFreeSpin();
    // Both video waits together step 4 s. A spin's own pop-up is not up even after 4.1 s, so the
    // free spin started here cannot disturb the pop-up checks below.
    WatchVideo();
    EXPECT_EQ(log.Count("lucky_spin_start_spin_by_ads"), c.watched ? 1u : 0u);

    wheel->rewardedIndex = Index::coin_1;
    wheel->ShowReward(Index::coin_1);
    wheel->OnX2Reward();
    // Takes the single 10 coins and closes the pop-up first. When the video then ends, the
    // doubling must not add its 20, so the balance stays at 10.
    if (c.watched) wheel->OnClaimReward();  // taken while the video plays
    WatchVideo();
    EXPECT_EQ(GameDataBase::GetNumberCoin(), c.coins) << "paid at most once";
    EXPECT_EQ(PopUpShown(), !c.watched) << "an unwatched video leaves the pop-up";
  }
}

}  // namespace
}  // namespace economy_testing
