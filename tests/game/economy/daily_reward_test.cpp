// The daily reward calendar: one claim per opening, openings at midnight (or a number of
// seconds) after a claim, the cycle over seven days, the single and doubled grants, and
// opening times that can no longer be read.
#include "game/economy/daily_reward.h"

#include "economy_fixture.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/settings.h"
#include "game/economy/local_date_text.h"

namespace economy_testing {
namespace {

using State = DayReward::StateDayReward;
using Item = DayReward::RewardItem;

// A local date and time.
std::time_t At(int year, int month, int day, int hour, int minute, int second = 0) {
  // The C calendar struct counts years from 1900 and months from 0, so June 2026 is stored as 126
  // and 5.
  std::tm t{};
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
  t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
  // A negative flag lets mktime work out whether summer time applies. The 0 left by the
  // initialiser would mean standard time and shift summer dates by an hour in zones that change
  // their clocks.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// Drives the calendar with a clock of its own: a test moves `now`, then calls UpdateDailyReward()
// to have the cells drawn for that moment. BuildCalendar() has to run before the helpers that read
// `calendar`.
class DailyRewardTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // Ten in the morning: adding 24 hours lands on the next day at ten, well past the midnight at
    // which the default rule opens the next claim.
    now = At(2026, 6, 15, 10, 0);
  }
  // The calendar with seven cells (day n: n × 10 coins, day 3: 2 shields) and its
  // result panel; enabling it draws the cells.
  DailyReward& BuildCalendar() {
    BuildScreens();
    // The lambda captures the fixture and reads `now` at each call, so moving `now` later is
    // enough and the clock need not be set again.
    DailyReward::clock = [this] { return now; };
    engine::GameObject& object = engine::GameObject::Create("Calendar");
    // Kept inactive while the fields are filled, so that the drawing done on enabling finds the
    // button, the panel and all seven cells in place.
    object.SetActive(false);
    calendar = &object.AddComponent<DailyReward>();
    calendar->color_Text_Day_Co_The_Nhan_Reward = {1, 0.8f, 0.2f, 1};
    calendar->button_Clim_Daily_Reward =
        engine::Ref<engine::Button>(&engine::GameObject::Create("Claim").AddComponent<engine::Button>());
    engine::GameObject& result = engine::GameObject::Create("Result");
    // Hidden from the start, so ResultShown() can only turn true through a claim.
    result.SetActive(false);
    calendar->panel_Reward_Daily_Result = engine::Ref<engine::GameObject>(&result);
    calendar->image_Item_Reward_Result =
        engine::Ref<engine::Image>(&engine::GameObject::Create("ResultIcon").AddComponent<engine::Image>());
    calendar->txt_Amount_Item_Reward_Result = engine::Ref<engine::Text>(&game_testing::NewText("ResultAmount"));
    calendar->sprites_Item_Reward = {"coin.png", "shield.png", "heart.png", "time.png", "x2.png"};
    for (int day = 1; day <= 7; ++day) {
      engine::GameObject& cellObject = engine::GameObject::Create("Day" + std::to_string(day));
      DayReward& cell = cellObject.AddComponent<DayReward>();
      // Days count from 1 but the vector from 0: day 3 is dayRewards[2].
      cell.index = day;
      cell.rewardItem = day == 3 ? Item::shield : Item::coin;
      // Amounts differ from day to day (day 2 gives 20 coins, day 7 gives 70), so a coin total
      // reveals a day that was skipped or paid twice.
      cell.amount_Reward = day == 3 ? 2 : day * 10;
      cell.text_Day = engine::Ref<engine::Text>(&game_testing::NewText("DayText"));
      // Each picture gets an object of its own, because the calendar shows and hides them
      // separately: the tick and the wheel of one cell are checked through their own objects.
      for (auto* image : {&cell.image_V, &cell.image_Wheel, &cell.image_Item_Reward})
        *image = engine::Ref<engine::Image>(&engine::GameObject::Create("Image").AddComponent<engine::Image>());
      cell.button_Co_The_Nhan = engine::Ref<engine::GameObject>(&engine::GameObject::Create("Face"));
      cell.go_Chua_Duoc_Nhan = engine::Ref<engine::GameObject>(&engine::GameObject::Create("NotYet"));
      calendar->dayRewards.emplace_back(&cell);
    }
    object.SetActive(true);
    return *calendar;
  }
  // The state of every cell, day 1 first.
  std::vector<State> States() const {
    std::vector<State> states;
    for (const auto& cell : calendar->dayRewards) states.push_back(cell->STATEDAYREWARD());
    return states;
  }
  // Days 1..claimed claimed, then `next` (claimable or not yet), then not yet.
  static std::vector<State> Expect(int claimed, State next) {
    // Expect(1, cothenhan) gives danhan, cothenhan and five times chuaduocnhan. With 7 claimed
    // there is no cell left for `next`, which is then ignored; the check below also keeps the
    // index inside the vector.
    std::vector<State> states(7, State::chuaduocnhan);
    for (int i = 0; i < claimed && i < 7; ++i) states[i] = State::danhan;
    if (claimed < 7) states[claimed] = next;
    return states;
  }
  // An empty store reads as day 1. The value can also be 8: the seventh claim leaves it there
  // until the next opening starts a new cycle.
  int Day() const { return GetSavedInt(DayReward::KEY_INDEX_CURRENT_DAY, 1); }
  bool ResultShown() const { return calendar->panel_Reward_Daily_Result->activeSelf(); }

  // Claims the claimable day and takes its reward once.
  void ClaimAndTake() {
    // The order matters: the first button advances the day, saves the opening time and leaves the
    // reward pending; the second pays out what is pending. The result panel stays open afterwards.
    calendar->Button_Claim_Daily_Reward();
    calendar->Button_Claim_Daily_Reward_Main();
  }

  std::time_t now = 0;
  // The component built last, owned by its game object and not by the fixture. Building a second
  // calendar moves this pointer to the new one.
  DailyReward* calendar = nullptr;
};

TEST_F(DailyRewardTest, AFreshInstallationOffersDayOneAndAClaimShowsItsReward) {
  BuildCalendar();
  EXPECT_EQ(States(), Expect(0, State::cothenhan));
  EXPECT_TRUE(calendar->IsInteractableButtonClaimDailyReward());
  const DayReward& day1 = *calendar->dayRewards[0];
  EXPECT_EQ(day1.text_Day->text, "Day 1");
  EXPECT_TRUE(day1.image_Wheel->gameObject().activeSelf());
  EXPECT_EQ(day1.text_Day->color, calendar->color_Text_Day_Co_The_Nhan_Reward);
  EXPECT_FALSE(calendar->dayRewards[1]->button_Co_The_Nhan->activeSelf());
  EXPECT_TRUE(calendar->dayRewards[1]->go_Chua_Duoc_Nhan->activeSelf());
  EXPECT_EQ(calendar->dayRewards[2]->image_Item_Reward->sprite, "shield.png");
  // Called only to empty the record of played sounds, so that the check at the end sees the
  // claim's sound alone.
  HomeSounds();
  engine::Log::Capture log;

  calendar->Button_Claim_Daily_Reward();

  // The day moves on with the claim itself, before the reward is taken.
  EXPECT_EQ(Day(), 2);
  // The default of -1 tells a flag that was never written from one that was saved as 1.
  EXPECT_EQ(engine::Prefs::GetInt("state_reward_current_day 1", -1), 1);
  // The default rule counts calendar days, not hours: a claim at 10:00 on 15 June opens the next
  // one at midnight, 14 hours later.
  EXPECT_EQ(engine::Prefs::GetString(DailyReward::KEY_DATE_OF_TOMORROW), Local_Date_Text(At(2026, 6, 16, 0, 0)));
  EXPECT_TRUE(ResultShown());
  EXPECT_EQ(calendar->txt_Amount_Item_Reward_Result->text, "+10");
  EXPECT_EQ(calendar->image_Item_Reward_Result->sprite, "coin.png");
  EXPECT_TRUE(day1.image_V->gameObject().activeSelf());
  EXPECT_FALSE(calendar->IsInteractableButtonClaimDailyReward());
  EXPECT_EQ(GameDataBase::GetNumberCoin(), 0) << "the claim alone grants nothing";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "U claimed Reward ! Good job"));
  EXPECT_EQ(log.Count("Analytics event: claim_daily_reward_1"), 1u);
  EXPECT_EQ(HomeSounds(), std::vector<std::string>{"reward"});

  calendar->Button_Claim_Daily_Reward();  // nothing is claimable any more
  EXPECT_EQ(Day(), 2);
  // The clock has not moved, so drawing again must show day 2 as not yet claimable although it is
  // already the saved day.
  calendar->UpdateDailyReward();
  EXPECT_EQ(States(), Expect(1, State::chuaduocnhan));
  EXPECT_FALSE(calendar->IsInteractableButtonClaimDailyReward());
}

TEST_F(DailyRewardTest, TheNextClaimOpensAtTheWaitingRulesTime) {
  // The day rule jumps to a midnight, the seconds rule adds to the moment of the claim. Two days
  // from noon on 30 June cross the month's end to 2 July 00:00; 30 seconds from 23:59:45 pass
  // midnight without opening there.
  struct Case {
    const char* rule;
    std::time_t claim, opens;
  } cases[] = {
      {"1d", At(2026, 6, 15, 23, 59), At(2026, 6, 16, 0, 0)},  // one minute later
      {"1d", At(2026, 6, 15, 0, 1), At(2026, 6, 16, 0, 0)},    // 23 h 59 min later
      {"2d", At(2026, 6, 30, 12, 0), At(2026, 7, 2, 0, 0)},
      {"30s", At(2026, 6, 15, 23, 59, 45), At(2026, 6, 16, 0, 0, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " after " + Local_Date_Text(c.claim));
    Fresh();
    // Set before the calendar is built, which is when the rule is read, and put back at the end of
    // each round.
    engine::testing::ScopedSetting rule(DailyReward::kWaitSetting, c.rule);
    now = c.claim;
    BuildCalendar();
    ClaimAndTake();
    // Both sides of the limit are checked: one second early the cell is still closed, and at the
    // exact opening second it is claimable.
    now = c.opens - 1;
    calendar->UpdateDailyReward();
    EXPECT_EQ(States(), Expect(1, State::chuaduocnhan));
    now = c.opens;
    calendar->UpdateDailyReward();
    EXPECT_EQ(States(), Expect(1, State::cothenhan));
    EXPECT_TRUE(calendar->IsInteractableButtonClaimDailyReward());
  }
}

TEST_F(DailyRewardTest, DaysMissedOnlyMakeTheCalendarWaitAndDaySevenStartsANewCycle) {
  BuildCalendar();
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    now += 10 * 24 * 3600;  // ten days away each time: still one day per opening
    calendar->UpdateDailyReward();
    // Fatal on failure, because each later round builds on the claim made in this one.
    ASSERT_EQ(States(), Expect(day - 1, State::cothenhan));
    ClaimAndTake();
    EXPECT_EQ(engine::Prefs::GetInt("state_reward_current_day " + std::to_string(day), -1), 1);
  }
  // Day 8 has no cell. It marks a finished cycle, which keeps all seven cells claimed until the
  // next opening.
  EXPECT_EQ(Day(), 8);
  // 250 coins in all; the 30 missing from the series belongs to day 3, which pays shields instead.
  EXPECT_EQ(GameDataBase::GetNumberCoin(), 10 + 20 + 40 + 50 + 60 + 70);
  EXPECT_EQ(GameDataBase::GetNumberOfBoosterShield(), 2);

  calendar->UpdateDailyReward();  // before the opening: all claimed, nothing to claim
  EXPECT_EQ(States(), Expect(7, State::danhan));
  EXPECT_FALSE(calendar->IsInteractableButtonClaimDailyReward());
  // This reference is set while a day is on offer or its reward is untaken, so it must be empty
  // when the cycle is complete.
  EXPECT_FALSE(DailyReward::currentDayReward);

  now += 24 * 3600;
  calendar->UpdateDailyReward();
  // The draw after the opening turns the saved 8 back into 1, without a claim.
  EXPECT_EQ(Day(), 1);
  EXPECT_EQ(States(), Expect(0, State::cothenhan));
}

TEST_F(DailyRewardTest, TheResultPanelGrantsThePendingRewardOnceOrDoubledAfterAVideo) {
  // Doubling pays twice the cell's amount: 2 × 20 coins on day 2, 2 × 2 shields on day 3. The take
  // button leaves the panel open by itself, while a watched doubling closes it.
  struct Case {
    const char* name;
    int day;     // day 3 holds shields, the others coins
    bool video;  // the double button, then the video
    const char* outcome;
    bool takeDuringVideo;
    int coins, shields;
    bool resultShownAfter;
  } cases[] = {
      {"take coins", 2, false, "", false, 20, 0, true},
      {"double coins", 2, true, "watched", false, 40, 0, false},
      {"take shields", 3, false, "", false, 0, 2, true},
      {"double shields", 3, true, "watched", false, 0, 4, false},
      {"video closed early", 2, true, "closed_early", false, 0, 0, true},
      {"taken while the video plays", 2, true, "watched", true, 20, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Saved before the calendar is built, so that its first draw already offers this day.
    SetSavedInt(DayReward::KEY_INDEX_CURRENT_DAY, c.day);
    BuildCalendar();
    if (c.video) OfferVideos(c.outcome);
    calendar->Button_Claim_Daily_Reward();
    ASSERT_TRUE(ResultShown());
    if (c.video) {
      // This press only starts the video; the doubled reward arrives while WatchVideo() runs the
      // frames. A reward taken in between is no longer pending, so the video's end pays nothing on
      // top of the 20 coins.
      calendar->Button_X2Claim_Daily_Reward_Main();
      if (c.takeDuringVideo) {
        calendar->Button_Claim_Daily_Reward_Main();
        calendar->panel_Reward_Daily_Result->SetActive(false);  // the take button's scene binding
      }
      WatchVideo();
    } else {
      calendar->Button_Claim_Daily_Reward_Main();
    }
    EXPECT_EQ(GameDataBase::GetNumberCoin(), c.coins);
    EXPECT_EQ(GameDataBase::GetNumberOfBoosterShield(), c.shields);
    EXPECT_EQ(ResultShown(), c.resultShownAfter);
    // Only the video closed early leaves the reward pending, which is why the take button below
    // can still pay it.
    EXPECT_EQ(static_cast<bool>(DailyReward::currentDayReward), std::string(c.outcome) == "closed_early")
        << "granted once, nothing is pending";

    calendar->Button_Claim_Daily_Reward_Main();  // a second press grants nothing more
    if (std::string(c.outcome) != "closed_early") {
      EXPECT_EQ(GameDataBase::GetNumberCoin(), c.coins);
      EXPECT_EQ(GameDataBase::GetNumberOfBoosterShield(), c.shields);
    } else {
      EXPECT_EQ(GameDataBase::GetNumberCoin(), 20) << "the take button still grants the single reward";
    }
  }
}

TEST_F(DailyRewardTest, AClaimWhoseRewardIsNotTakenStillAdvancesTheDay) {
  BuildCalendar();
  calendar->Button_Claim_Daily_Reward();
  EXPECT_TRUE(DailyReward::currentDayReward);
  calendar->UpdateDailyReward();  // a won level draws the calendar again
  EXPECT_TRUE(DailyReward::currentDayReward) << "the won level opens the calendar, not the wheel";

  // The game closes with the reward still on the result panel: what memory held is gone.
  engine::Runtime::DestroyImmediate(calendar->gameObject());
  // Both statics outlive the destroyed object, so they are emptied by hand to imitate a new
  // process. The saved day and opening time stay, as they would on a device.
  DailyReward::INSTANCE.reset();
  DailyReward::currentDayReward.reset();
  now += 24 * 3600;
  BuildCalendar();
  // Day 2 is on offer and day 1 counts as claimed, although its 10 coins were never paid.
  EXPECT_EQ(States(), Expect(1, State::cothenhan));
  EXPECT_EQ(GameDataBase::GetNumberCoin(), 0);
}

TEST_F(DailyRewardTest, AnOpeningTimeThatNoLongerReadsBackCountsAsDue) {
  // The last text has the shape of a date, but 45 is neither a day nor a month. Day 8 is included
  // because a due opening must also start the new cycle there.
  struct Case {
    int day;
    const char* stored;
  } cases[] = {
      {2, "tomorrow, perhaps"},
      {8, "16.06.2026 00:00:00 Uhr"},  // written in a region whose format has changed since
      {4, "13/45/26 00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Fresh();
    engine::Prefs::SetInt(DayReward::KEY_INDEX_CURRENT_DAY, c.day);
    engine::Prefs::SetString(DailyReward::KEY_DATE_OF_TOMORROW, c.stored);
    // Starts before the build, since the warning is written while the calendar first draws itself.
    engine::Log::Capture log;
    BuildCalendar();
    const int claimable = c.day > 7 ? 1 : c.day;
    EXPECT_EQ(States(), Expect(claimable - 1, State::cothenhan));
    EXPECT_TRUE(Warned(log, c.stored));
    ClaimAndTake();  // the claim writes a readable opening time again
    EXPECT_TRUE(Parse_Local_Date_Text(engine::Prefs::GetString(DailyReward::KEY_DATE_OF_TOMORROW)));
  }
}

TEST_F(DailyRewardTest, TheWaitingSettingReadsDaysOrSeconds) {
  // A whole number followed by d or s is accepted, 0 included. Anything else is reported once and
  // replaced by one day, which is why the invalid rows expect a count of 1.
  struct Case {
    const char* rule;
    bool valid, bySecond;
    int count;
  } cases[] = {
      {"1d", true, false, 1},   {"3d", true, false, 3},    {"45s", true, true, 45},
      {"0s", true, true, 0},    {"d", false, false, 1},    {"1h", false, false, 1},
      {"-1d", false, false, 1}, {"1.5d", false, false, 1}, {"two d", false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Fresh();
    engine::testing::ScopedSetting rule(DailyReward::kWaitSetting, c.rule);
    engine::Log::Capture log;
    BuildCalendar();
    EXPECT_EQ(log.Count(DailyReward::kWaitSetting + " = '" + c.rule + "'"), c.valid ? 0u : 1u);
    EXPECT_EQ(calendar->IS_AFTER_REWARD_BY_SECOND, c.bySecond);
    EXPECT_EQ(calendar->IS_AFTER_REWARD_BY_DAY, !c.bySecond);
    // Only the field of the chosen unit is compared; the other one is not looked at.
    EXPECT_EQ(c.bySecond ? calendar->seconds_After_Reward : calendar->days_After_Reward, c.count);
  }
}

TEST_F(DailyRewardTest, TheDateTextReadsBackToTheSecond) {
  // The samples cover midnight, the last second of a year, and an afternoon time with one-digit
  // minutes and seconds, where a lost half of the day or a missing zero would show.
  for (std::time_t time : {At(2026, 1, 1, 0, 0), At(2026, 12, 31, 23, 59, 59), At(2030, 2, 28, 13, 5, 7)}) {
    SCOPED_TRACE(Local_Date_Text(time));
    EXPECT_EQ(Parse_Local_Date_Text(Local_Date_Text(time)), time);
  }
  // A valid date with text after it must be refused as a whole, not read up to the point where it
  // stops making sense.
  EXPECT_FALSE(Parse_Local_Date_Text(Local_Date_Text(At(2026, 1, 1, 0, 0)) + " and more"));
}

TEST_F(DailyRewardTest, ACopyBroughtByALaterSceneLeavesTheClaimToTheFirstCalendar) {
  DailyReward& first = BuildCalendar();
  // This call also points `calendar` at the copy, so the test has to set it back before using it.
  BuildCalendar();  // the next scene's overlay, which destroys itself
  // The copy is gone only after a frame has run.
  engine::Runtime::Step(0.02f);
  calendar = &first;
  EXPECT_EQ(DailyReward::INSTANCE.get(), &first);
  // The first calendar's offer has to survive the copy's short life, or the claim below would have
  // nothing to claim.
  ASSERT_TRUE(DailyReward::currentDayReward);
  calendar->Button_Claim_Daily_Reward();
  EXPECT_EQ(Day(), 2);
}

TEST_F(DailyRewardTest, OpeningTheCalendarDrawsItAfresh) {
  BuildCalendar();
  ClaimAndTake();
  now += 24 * 3600;  // the next day opened while the calendar was hidden
  // The test does not call UpdateDailyReward() here: showing the calendar has to redraw it, or day
  // 2 would still look closed.
  ImmortalCanvas::Instance()->ShowDailyReward();
  EXPECT_EQ(States(), Expect(1, State::cothenhan));
}

}  // namespace
}  // namespace economy_testing
