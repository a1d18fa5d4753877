// How a level ends: the win sequence with its bonus, designer mode's short win, the
// loss reports, and the win panel's buttons.
#include "game/economy/level_count.h"
#include "support/level_fixture.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/ads/ads_manager.h"
#include "game/economy/daily_reward.h"
#include "game/economy/game_data_base.h"

namespace game_testing {
namespace {

class LevelEndTest : public LevelTest {
 protected:
  void BuildAndStart(bool tester = false) {
    std::vector<LevelSpec> levels = DefaultLevels();
    if (tester) levels[0].activeInScene = true;
    Build(levels, tester);
    engine::Runtime::Step(0.02f);
    StartQuestStep();
  }
  // Every level up to the last, each of the default two zones.
  static std::vector<LevelSpec> AllLevels() {
    std::vector<LevelSpec> levels;
    for (int i = 0; i < kLastLevel; ++i) {
      levels.push_back(DefaultLevels().front());
      levels.back().name = "Level_" + std::to_string(i + 1);
    }
    return levels;
  }
  // Completes both quests; the next frame reports the win.
  void FinishQuests() {
    SystemQuest::INSTANCE()->Next_Quest();
    SystemQuest::INSTANCE()->Next_Quest();
  }
  // A calendar whose first day can be claimed (a fresh store).
  void AddDailyReward() {
    engine::GameObject& calendar = engine::GameObject::Create("DailyReward");
    calendar.SetActive(false);
    DailyReward& daily = calendar.AddComponent<DailyReward>();
    engine::GameObject& cell = engine::GameObject::Create("Day1");
    cell.transform().SetParent(&calendar.transform());
    daily.dayRewards.emplace_back(&cell.AddComponent<DayReward>());
    calendar.SetActive(true);
    DailyReward::currentDayReward.reset();  // enabling it drew the calendar; the win draws it again
  }
  bool Shown(const engine::Ref<engine::GameObject>& o) const { return o && o->activeSelf(); }
};

// Runs the same win twice. The one difference is whether a day can be claimed, which decides the
// overlay that follows: the daily reward if there is one, else the lucky spin.
TEST_F(LevelEndTest, AWinDisablesTheZonesAfterItsEventThenPaysReportsAndOpensOneOverlay) {
  struct Case {
    bool claimableDay;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.claimableDay ? "a day to claim" : "no day to claim");
    Fresh();
    engine::Prefs::SetInt("current_level", 2);
    engine::Prefs::SetInt("coin", 10);
    if (c.claimableDay) AddDailyReward();
    // Opened before the level is built, so the counts below cover the whole run from its start.
    engine::Log::Capture log;
    BuildAndStart();
    // The two Next_Quest calls are split here so that the listener is in place before the second
    // one finishes the level.
    SystemQuest::INSTANCE()->Next_Quest();
    bool zoneShownAtEvent = false;
    // Notes whether the zone's target was still on at the moment of the event. A win that hid the
    // zones first would leave this false.
    controller->Event_Game_Win.AddListener([&] { zoneShownAtEvent = zones[1][1]->targetObj->activeSelf(); });
    SystemQuest::INSTANCE()->Next_Quest();
    // With the target forced on here, the later check that it is off can be met only by something
    // that hides it after this point.
    zones[1][1]->targetObj->SetActive(true);  // still shown when the win begins
    // The extra 0.05 matches the frame stepped next. The bonus uses whole-number division: 95 / 30
    // gives 3, plus 5 makes 8, and the 10 stored coins become 18.
    SystemQuest::INSTANCE()->TIME_CURRENT_TO_FINISH(95.05f);
    engine::Runtime::Step(0.05f);

    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(zoneShownAtEvent) << "the event comes first";
    EXPECT_FALSE(zones[1][1]->targetObj->activeSelf());
    EXPECT_FALSE(hud->panel_Win_Canvas_Group->interactable);
    EXPECT_FALSE(hud->panel_Win_Canvas_Group->blocksRaycasts);
    EXPECT_EQ(hud->winBonusCoin, 8) << "95 s left: 95 / 30 + 5";
    EXPECT_EQ(Text(hud->WinCoinText), "8");
    EXPECT_EQ(GameDataBase::GetNumberCoin(), 18);
    EXPECT_EQ(Text(overlay->coinText), "18");
    EXPECT_EQ(Text(hud->Text_Coin), "18") << "every coin display shows the stored balance";
    // The win panel stays readable for a while before the reward screen covers it.
    engine::Runtime::StepFrames(10, 0.1f);
    // Ten frames of 0.1 s make one second with neither overlay open. The six frames after them
    // bring it to 1.6 s, by when one must be open, so the delay may be changed within that window
    // without breaking the test.
    EXPECT_FALSE(Shown(overlay->daily_Reward_Root));
    EXPECT_FALSE(Shown(overlay->luckySpin));
    engine::Runtime::StepFrames(6, 0.1f);
    // The two expectations are opposites, so opening both overlays, or neither, fails in both
    // cases.
    EXPECT_EQ(Shown(overlay->daily_Reward_Root), c.claimableDay);
    EXPECT_EQ(Shown(overlay->luckySpin), !c.claimableDay);
    EXPECT_TRUE(log.Contains("Analytics event: win_level_2"));
    EXPECT_EQ(log.Count("CSLevelLog"), 1u);
  }
}

// The designer's win still raises the event, hides the zone and blocks the panel's input, as an
// ordinary win does. It ends there: the 10 coins stay 10, no overlay opens and neither kind of
// report is logged.
TEST_F(LevelEndTest, ADesignerModeWinStopsBeforeTheRewards) {
  engine::Prefs::SetInt("coin", 10);
  engine::Log::Capture log;
  BuildAndStart(true);
  FinishQuests();
  engine::Runtime::Step(0.1f);
  EXPECT_EQ(wins, 1);
  EXPECT_FALSE(zones[0][1]->targetObj->activeSelf());
  EXPECT_FALSE(hud->panel_Win_Canvas_Group->interactable);
  EXPECT_FALSE(Shown(overlay->luckySpin));
  EXPECT_FALSE(Shown(overlay->daily_Reward_Root));
  EXPECT_EQ(GameDataBase::GetNumberCoin(), 10);
  EXPECT_EQ(log.Count("win_level_"), 0u);
  EXPECT_EQ(log.Count("CSLevelLog"), 0u);
}

TEST_F(LevelEndTest, AWinWithoutListenersDoesNothing) {
  BuildAndStart();
  // Removes the listeners added while building too, so the event has nobody to call. OnGameWin is
  // then called directly, and the zone still being on and the coins still being 10 show that the
  // whole sequence is skipped, not just the event.
  controller->Event_Game_Win.RemoveAllListeners();
  engine::Prefs::SetInt("coin", 10);
  controller->OnGameWin();
  EXPECT_TRUE(zones[0][0]->targetObj->activeSelf());
  EXPECT_EQ(GameDataBase::GetNumberCoin(), 10);
}

// A level is lost once: a second loss before a revive does nothing; each loss after a
// revive reports again and asks for its interstitial, which a revive in the wait does
// not cancel.
TEST_F(LevelEndTest, EachLossSendsItsReportsAndAsksForAnInterstitial) {
  engine::Prefs::SetInt("current_level", 2);
  BuildAndStart();
  controller->GamePlay_Stop();
  AdsManager::Instance();
  engine::Runtime::StepFrames(30, 0.1f);  // the ad manager loads an interstitial meanwhile
  engine::Log::Capture log;
  controller->OnGameLose();
  controller->OnGameLose(GamePlayController::kReasonPedestrian);  // the wreck touched again
  EXPECT_EQ(losses, 1);
  EXPECT_EQ(controller->Losses(), 1);
  EXPECT_EQ(controller->Lose_Reason(), GamePlayController::kReasonWrecked);
  controller->OnGameReviail();  // revived at once, before the ad
  EXPECT_FALSE(controller->Level_Over());
  EXPECT_EQ(log.Count(R"("adWhere":"lose_game")"), 0u) << "the reason is read before the ad";
  engine::Runtime::StepFrames(16, 0.1f);
  EXPECT_EQ(log.Count(R"("adWhere":"lose_game","clientTime")"), 1u) << "asked for at \"lose_game\" all the same";
  EXPECT_GE(log.Count(R"("level":2,"sessionId")"), 1u);
  engine::Runtime::StepFrames(80, 0.1f);  // the ad closes
  controller->OnGameLose();
  EXPECT_EQ(losses, 2);
  EXPECT_EQ(controller->Losses(), 2);
  EXPECT_EQ(log.Count("Analytics event: lose_level_2"), 2u);
  EXPECT_EQ(log.Count("CSLevelLog"), 2u);
  EXPECT_EQ(log.Count(R"("level":2,"status":"fail")"), 2u);
}

// Level 2 replayed from the level-select panel with the progress at 3: every report
// names level 2.
TEST_F(LevelEndTest, TheReportsCarryTheLevelPlayedNotTheProgress) {
  engine::Prefs::SetInt("current_level", 3);
  std::vector<LevelSpec> levels = DefaultLevels();
  levels.push_back(levels.back());
  levels.back().name = "Level_3";
  GamePlayController::ChooseLevel(2);
  engine::Log::Capture log;
  AdsManager::Instance();
  Build(levels);
  engine::Runtime::Step(0.02f);
  StartQuestStep();
  engine::Runtime::StepFrames(30, 0.1f);  // the ad manager loads an interstitial meanwhile
  controller->OnGameLose();
  engine::Runtime::StepFrames(16, 0.1f);  // the reason is read, then the ad opens
  controller->OnGameReviail();
  FinishQuests();
  engine::Runtime::Step(0.05f);
  ASSERT_EQ(wins, 1);
  EXPECT_TRUE(log.Contains("Analytics event: start_level_2"));
  EXPECT_TRUE(log.Contains("Analytics event: lose_level_2"));
  EXPECT_TRUE(log.Contains("Analytics event: win_level_2"));
  EXPECT_EQ(log.Count(R"("level":2,"status":"fail")"), 1u);
  EXPECT_EQ(log.Count(R"("level":2,"status":"pass")"), 1u);
  EXPECT_GE(log.Count(R"("level":2,"sessionId")"), 1u) << "the \"lose_game\" interstitial";
  EXPECT_EQ(log.Count("_level_3"), 0u);
  EXPECT_EQ(GameDataBase::GetCurrentLevel(), 3);
}

TEST_F(LevelEndTest, TheDoubleCoinRewardPaysTheBonusAgainOnce) {
  engine::Prefs::SetInt("coin", 0);
  BuildAndStart();
  FinishQuests();
  // With 30 seconds left the bonus is 30 / 30 + 5 = 6. The win pays 6 into an empty store, and the
  // reward pays 6 more and doubles winBonusCoin, so the panel and the balance both read 12.
  SystemQuest::INSTANCE()->TIME_CURRENT_TO_FINISH(30.05f);
  engine::Runtime::Step(0.05f);
  ASSERT_EQ(hud->winBonusCoin, 6);
  hud->X2Coin_Reward();
  EXPECT_EQ(hud->winBonusCoin, 12);
  EXPECT_EQ(Text(hud->WinCoinText), "12");
  EXPECT_EQ(GameDataBase::GetNumberCoin(), 12);
  EXPECT_EQ(Text(hud->Text_Coin), "12");
  EXPECT_EQ(Text(overlay->coinText), "12");
  EXPECT_FALSE(Shown(hud->x2Button)) << "the doubling is had once";
}

TEST_F(LevelEndTest, TheWinPanelsButtonsStopAtTheLastLevelAndGoHome) {
  struct Case {
    int level;
    std::function<void(UIManager&)> button;
    const char* scene;  // loaded next
    const char* said;   // the overlay's message
  } cases[] = {
      {39, [](UIManager& u) { u.Button_Win(); }, "Home", ""},
      {39, [](UIManager& u) { u.Button_Home_In_Panel_Win(); }, "Home", ""},
      {39, [](UIManager& u) { u.Button_Next_Level(); }, "GamePlay", ""},
      {40, [](UIManager& u) { u.Button_Win(); }, "Home", ""},
      {40, [](UIManager& u) { u.Button_Home_In_Panel_Win(); }, "Home", ""},
      {40, [](UIManager& u) { u.Button_Next_Level(); }, "Home", UIManager::kAllLevelsPlayed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " to " + c.scene);
    Fresh();
    engine::SceneManager::AddToBuild({"Home", "", {}});
    engine::SceneManager::AddToBuild({"GamePlay", "", {}});
    engine::Prefs::SetInt("current_level", c.level);
    Build(AllLevels());
    c.button(*hud);
    EXPECT_EQ(GameDataBase::GetCurrentLevel(), 40);
    EXPECT_EQ(Text(overlay->textInfo), c.said);
    engine::Runtime::Step(0.02f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.scene) << "every button does something";
  }
}

// The progress is kept the moment the level is won, before any button of the win panel
// (a player may close the game there); a chosen earlier level leaves it as it is.
TEST_F(LevelEndTest, AWinStoresTheLevelReachedAtOnce) {
  struct Case {
    const char* what;
    int stored, chosen, storedAfter;
  } cases[] = {{"the stored level", 2, 0, 3},
               {"an earlier level chosen", 7, 1, 7},
               {"the level reached, chosen", 2, 2, 3},
               {"the last level", 40, 0, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    engine::Prefs::SetInt("current_level", c.stored);
    GamePlayController::ChooseLevel(c.chosen);
    Build(AllLevels());
    engine::Runtime::Step(0.02f);
    StartQuestStep();
    FinishQuests();
    engine::Runtime::Step(0.05f);
    ASSERT_EQ(wins, 1);
    EXPECT_EQ(GameDataBase::GetCurrentLevel(), c.storedAfter);
    GamePlayController::ChooseLevel(0);
  }
}

// A level replayed from the level-select panel: the buttons play on from it without
// skipping a level, and move the progress on only past the level reached.
TEST_F(LevelEndTest, AfterAChosenLevelTheButtonsKeepTheProgress) {
  engine::SceneManager::AddToBuild({"Home", "", {}});
  engine::SceneManager::AddToBuild({"GamePlay", "", {}});
  // A chosen level of 0 means none was picked and the stored progress is played. For example, with
  // 7 stored and 1 chosen, "next" keeps 7 and chooses 2. With 2 stored and 2 chosen, it stores 3
  // and goes back to 0.
  struct Case {
    const char* what;
    int stored, chosen;
    std::function<void(UIManager&)> button;
    int storedAfter, chosenNext;
  } cases[] = {
      {"next after an earlier level", 7, 1, [](UIManager& u) { u.Button_Next_Level(); }, 7, 2},
      {"home after an earlier level", 7, 1, [](UIManager& u) { u.Button_Win(); }, 7, 0},
      {"next after the level reached", 2, 2, [](UIManager& u) { u.Button_Next_Level(); }, 3, 0},
      {"replay of an earlier level", 7, 1, [](UIManager& u) { u.Button_Replay(); }, 7, 1},
      {"next after the stored level", 2, 0, [](UIManager& u) { u.Button_Next_Level(); }, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    engine::Prefs::SetInt("current_level", c.stored);
    GamePlayController::ChooseLevel(c.chosen);
    Build();
    c.button(*hud);
    EXPECT_EQ(GameDataBase::GetCurrentLevel(), c.storedAfter);
    EXPECT_EQ(GamePlayController::ChosenLevel(), c.chosenNext);
    // The choice is static, so it is put back to none before the next case.
    GamePlayController::ChooseLevel(0);
  }
}

TEST_F(LevelEndTest, TheHudsTextsFollowTheStore) {
  Build();
  engine::Runtime::Step(0.02f);
  EXPECT_EQ(Text(hud->Text_Coin), "0") << "nothing stored";
  // Minutes and seconds are padded to two digits and the fraction is not shown: 1 and 5.4 give
  // "01:05".
  hud->Set_Time_Finish_UI(1, 5.4f);
  EXPECT_EQ(Text(hud->Text_Time_Finish), "01:05");
}

}  // namespace
}  // namespace game_testing
