// The HUD's booster buttons: a press with stock uses one booster and redraws; without
// stock it offers a video whose booster acts the moment the video ends (the level clock
// standing still while it plays); the skill overlays.
#include "game/economy/boost_controller.h"

#include "support/data_dir.h"
#include "support/scoped_setting.h"
#include "support/level_fixture.h"
#include "engine/core/log.h"
#include "game/ads/ads_manager.h"
#include "game/economy/game_data_base.h"

namespace game_testing {
namespace {

using Booster = BoostController::Kind;

// Runs a BoostController inside a level and checks what a press changes: stock, log, hit points,
// clock and skill flags. BuildBoosters wires the scene by hand and fills the three pointers the
// tests share, so it must run before they are used. Stock is reached through static functions,
// which lets a test set it before the controller exists and have the first draw show it. Number,
// Marker and Press turn a booster kind into the matching field or handler, so one table can cover
// all four buttons.
class BoostControllerTest : public LevelTest {
 protected:
  // The level, a car with 100 of 200 hit points and its skills, and the four buttons.
  void BuildBoosters() {
    Build();
    engine::GameObject& carParts = engine::GameObject::Create("CarParts");
    health = &carParts.AddComponent<CarHealth>();
    health->m_Max_Health = 200;
    skill = &carParts.AddComponent<CarSkill>();
    engine::GameObject& boostObject = engine::GameObject::Create("Boosters");
    // Kept inactive while its references are filled in, because enabling the controller already
    // draws the badges and needs them set. The activation after the last overlay is what triggers
    // that draw.
    boostObject.SetActive(false);
    boosts = &boostObject.AddComponent<BoostController>();
    boosts->Car_Health_Ref = engine::Ref<CarHealth>(health);
    boosts->Car_Skill = engine::Ref<CarSkill>(skill);
    for (Booster kind : {Booster::heal, Booster::shield, Booster::time, Booster::x2Coin}) {
      const std::string name = std::to_string(static_cast<int>(kind));
      engine::GameObject& badge = engine::GameObject::Create("Badge" + name);
      engine::GameObject& number = engine::GameObject::Create("Number" + name);
      // BadgeShown looks at the parent of the number, so the number has to hang under its badge.
      number.transform().SetParent(&badge.transform());
      number.AddComponent<engine::Text>();
      engine::GameObject& marker = engine::GameObject::Create("Video" + name);
      Number(kind) = engine::Ref<engine::GameObject>(&number);
      Marker(kind) = engine::Ref<engine::GameObject>(&marker);
    }
    boosts->shieldOverlay =
        engine::Ref<engine::Image>(&engine::GameObject::Create("ShieldFill").AddComponent<engine::Image>());
    boosts->coinX2Overlay =
        engine::Ref<engine::Image>(&engine::GameObject::Create("CoinFill").AddComponent<engine::Image>());
    boostObject.SetActive(true);
    engine::Runtime::Step(0.02f);
    // Set after the first frame so that nothing running in that frame can replace it. Half of the
    // maximum leaves room for a heal to show: 100 becomes 130.
    health->m_Current_Health = 100;
  }
  engine::Ref<engine::GameObject>& Number(Booster kind) {
    // The order must follow the numeric values of the kinds, since the cast is used as the index.
    // Returning a reference to the field lets BuildBoosters assign through this method and the
    // tests read through it.
    engine::Ref<engine::GameObject>* n[] = {&boosts->boostHealthNumber, &boosts->boostShieldNumber,
                                            &boosts->boostTimeNumber, &boosts->boostX2CoinNumber};
    return *n[static_cast<int>(kind)];
  }
  engine::Ref<engine::GameObject>& Marker(Booster kind) {
    engine::Ref<engine::GameObject>* m[] = {&boosts->boostHealthAds, &boosts->boostShieldAds, &boosts->boostTimeAds,
                                            &boosts->boostX2CoinAds};
    return *m[static_cast<int>(kind)];
  }
  // Reads the badge's own active flag, not whether its ancestors are active too.
  bool BadgeShown(Booster kind) { return Number(kind)->transform().parent()->gameObject().activeSelf(); }
  std::string BadgeText(Booster kind) { return Number(kind)->GetComponent<engine::Text>()->text; }
  static void Press(BoostController& b, Booster kind) {
    switch (kind) {
      case Booster::heal: b.Boost_Health(); break;
      case Booster::shield: b.Boost_Shield(); break;
      case Booster::time: b.Boost_TimeClock(); break;
      case Booster::x2Coin: b.Boost_X2Coin(); break;
    }
  }

  // Borrowed from the game objects that own the components, and set anew by each BuildBoosters
  // call.
  BoostController* boosts = nullptr;
  CarHealth* health = nullptr;
  CarSkill* skill = nullptr;
};

TEST_F(BoostControllerTest, APressWithStockUsesOneBoosterAndRedraws) {
  // Stocks of 1 and of more than 1 are mixed on purpose: a stock of 1 runs out and must swap the
  // badge for the video marker, while 2 or 3 must leave a badge with the lower number.
  struct Case {
    Booster kind;
    int stock;
    const char* event;
    float health;  // after the press
    float secondsAdded;
    bool shield, x2;
  } cases[] = {
      {Booster::heal, 2, "use_heal_booster", 130, 0, false, false},
      {Booster::shield, 1, "use_shield_booster", 100, 0, true, false},
      {Booster::time, 3, "use_time_booster", 100, 15, false, false},
      {Booster::x2Coin, 1, "use_x2coin_booster", 100, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    Fresh();
    // Has to come before BuildBoosters, as the checks right after it expect the first draw to show
    // this stock without a press.
    BoostController::ChangeStock(c.kind, c.stock);
    BuildBoosters();
    ASSERT_TRUE(BadgeShown(c.kind)) << "the first enable draws the stock";
    EXPECT_EQ(BadgeText(c.kind), std::to_string(c.stock));
    EXPECT_FALSE(Marker(c.kind)->activeSelf());
    SystemQuest::INSTANCE()->Time_Current_To_Finish = 10;  // less than a booster adds
    engine::Log::Capture log;

    // No frame is stepped between setting the clock and the checks, so the effects must happen
    // within the press itself. The clock then reads exactly 10 + 15 = 25 for the time booster and
    // 10 for the others.
    Press(*boosts, c.kind);

    EXPECT_EQ(BoostController::Stock(c.kind), c.stock - 1);
    EXPECT_EQ(log.Count(std::string("Analytics event: ") + c.event), 1u);
    EXPECT_EQ(health->m_Current_Health, c.health);
    EXPECT_EQ(SystemQuest::INSTANCE()->Time_Current_To_Finish, 10 + c.secondsAdded);
    EXPECT_EQ(skill->IS_HAVE_SHIELD, c.shield);
    EXPECT_EQ(skill->IS_X2_COIN, c.x2);
    EXPECT_EQ(BadgeShown(c.kind), c.stock > 1);
    EXPECT_EQ(Marker(c.kind)->activeSelf(), c.stock == 1) << "the last booster brings the video offer back";
    if (c.stock > 1) {
      EXPECT_EQ(BadgeText(c.kind), std::to_string(c.stock - 1));
    }
  }
}

TEST_F(BoostControllerTest, HealingAtFullHealthStillCostsOneBooster) {
  BoostController::ChangeStock(Booster::heal, 1);
  BuildBoosters();
  // Overrides the 100 set by BuildBoosters. A heal of 30 would give 230, so the expected 200 shows
  // the cap at the maximum.
  health->m_Current_Health = 200;
  boosts->Boost_Health();
  EXPECT_EQ(health->m_Current_Health, 200.0f);
  EXPECT_EQ(BoostController::Stock(Booster::heal), 0);
}

TEST_F(BoostControllerTest, AMissingTargetKeepsTheBoosterInTheStock) {
  BoostController::ChangeStock(Booster::shield, 1);
  BuildBoosters();
  // Cleared only after the build, so the press is the first to need the lost reference. The stock
  // staying at 1 shows that the target is checked before a booster is spent.
  boosts->Car_Skill.reset();
  engine::Log::Capture log;
  boosts->Boost_Shield();
  EXPECT_EQ(BoostController::Stock(Booster::shield), 1);
  EXPECT_EQ(log.Count("no Car_Skill"), 1u);
  EXPECT_EQ(log.Count("use_shield_booster"), 0u);
}

TEST_F(BoostControllerTest, WithoutStockAWatchedVideoActsAtOnceWhileTheClockStandsStill) {
  // These come before the build and the first use of AdsManager in this test, so the settings
  // already hold when the videos are requested.
  engine::testing::TempDataDir dataDir;  // the ad stand-in's records and the telemetry queue
  engine::testing::ScopedSetting inventory("sdk.ads.inventory", "Meadow:fill:0.3:mdw-2040");
  engine::testing::ScopedSetting seconds("sdk.ads.video_seconds", "1");
  engine::testing::ScopedSetting outcome("sdk.ads.outcome", "watched");
  BuildBoosters();
  AdsManager* ads = AdsManager::Instance();
  // Steps 0.6 s of frames, enough for a video to become available and the marker to appear.
  for (int i = 0; i < 12; ++i) engine::Runtime::Step(0.05f);
  ASSERT_TRUE(ads->isVideoAvail);
  ASSERT_TRUE(Marker(Booster::time)->activeSelf());

  const float before = SystemQuest::INSTANCE()->Time_Current_To_Finish;
  EXPECT_TRUE(SystemQuest::ClockRuns());
  boosts->Boost_TimeClock();
  EXPECT_EQ(SystemQuest::INSTANCE()->Time_Current_To_Finish, before) << "a video offer uses nothing";
  engine::Runtime::Step(0.05f);
  EXPECT_FALSE(SystemQuest::ClockRuns()) << "the video is on screen";
  // Two seconds of frames outlast the one-second video, so both its end and the booster's effect
  // fall inside this loop.
  for (int i = 0; i < 40; ++i) engine::Runtime::Step(0.05f);
  EXPECT_TRUE(SystemQuest::ClockRuns());
  EXPECT_EQ(SystemQuest::INSTANCE()->Time_Current_To_Finish, before + 15) << "used as the video closed";
  EXPECT_EQ(BoostController::Stock(Booster::time), 0);
  EXPECT_TRUE(Marker(Booster::time)->activeSelf()) << "the next one is a video again";
}

TEST_F(BoostControllerTest, TheOverlaysReadFullUnlessTheirSkillRuns) {
  BuildBoosters();
  EXPECT_EQ(boosts->shieldOverlay->fillAmount, 1.0f);
  EXPECT_EQ(boosts->coinX2Overlay->fillAmount, 1.0f);
  skill->Use_Shield();  // 10 s
  // 2.5 s of the 10 s have passed, leaving 7.5 / 10 = 0.75. The tolerance of 0.02 equals 0.2 s, or
  // two of these frames.
  for (int i = 0; i < 25; ++i) engine::Runtime::Step(0.1f);
  EXPECT_NEAR(boosts->shieldOverlay->fillAmount, 0.75f, 0.02f);
  EXPECT_EQ(boosts->coinX2Overlay->fillAmount, 1.0f);
}

}  // namespace
}  // namespace game_testing
