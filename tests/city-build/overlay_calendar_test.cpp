// The built calendar: seven cells in day order with a reward each, the claim button
// claims the open day, the result panel's buttons grant it, the close button hides it.
#include "engine/core/prefs.h"
#include "game/economy/daily_reward.h"
#include "game/economy/game_data_base.h"
#include "overlay_fixture.h"

namespace city_testing {
namespace {

using State = DayReward::StateDayReward;

TEST_F(OverlayTest, TheCalendarShowsSevenDaysAndTheFirstIsOpenOnAFreshInstallation) {
  DailyReward* calendar = DailyReward::INSTANCE.get();
  ASSERT_NE(calendar, nullptr);
  ASSERT_EQ(calendar->dayRewards.size(), 7u);
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE(day);
    // The list counts from 0 and the days from 1, so day 7 is entry 6.
    const DayReward& cell = *calendar->dayRewards[day - 1];
    EXPECT_EQ(cell.index, day);
    EXPECT_GT(cell.amount_Reward, 0);
    // With nothing claimed yet, day 1 alone can be claimed and days 2 to 7 are still to come.
    EXPECT_EQ(cell.STATEDAYREWARD(), day == 1 ? State::cothenhan : State::chuaduocnhan);
    EXPECT_EQ(cell.text_Day->text, "Day " + std::to_string(day));
    EXPECT_EQ(cell.image_Item_Reward->sprite, calendar->GetSpriteFromTypeItemReward(cell.rewardItem));
  }
  EXPECT_EQ(calendar->sprites_Item_Reward.size(), 5u) << "one picture per reward kind";
  canvas->ShowDailyReward();
  engine::Runtime::Step(0.02f);
  EXPECT_TRUE(Shown("Daily_Reward_Panel"));
  // The icon shows the drawing of the cell's kind only.
  const DayReward& day1 = *calendar->dayRewards[0];
  // The stem is the file name without folder and extension, so a sprite "a/b.png" would need the
  // child named "b" to be active and its siblings inactive.
  const std::string stem = std::filesystem::path(day1.image_Item_Reward->sprite).stem().string();
  for (engine::Transform* drawing : day1.image_Item_Reward->transform().children())
    EXPECT_EQ(drawing->gameObject().activeSelf(), drawing->gameObject().name() == stem) << drawing->gameObject().name();
}

TEST_F(OverlayTest, TheCalendarsButtonsClaimGrantAndClose) {
  DailyReward& calendar = *DailyReward::INSTANCE;
  const DayReward& day1 = *calendar.dayRewards[0];
  canvas->ShowDailyReward();

  Press("Button_Claim_Daily_Reward");
  // The fallback of 1 stands for no claim stored yet, so reading 2 proves that the claim wrote the
  // next day.
  EXPECT_EQ(engine::Prefs::GetInt(DayReward::KEY_INDEX_CURRENT_DAY, 1), 2);
  EXPECT_TRUE(Shown("Panel_Reward_Daily_Result"));
  EXPECT_EQ(Part<engine::Text>("Txt_Amount_Item_Reward_Result").text, "+" + std::to_string(day1.amount_Reward));
  // Once claimed, the button is locked, so the same day cannot be claimed again from here.
  EXPECT_FALSE(Part<engine::Button>("Button_Claim_Daily_Reward").IsInteractable());
  // The doubling button is checked for its wiring only and is not pressed, which leaves the single
  // reward for the next step.
  const auto& doubled = Part<engine::Button>("Button_X2Claim_Daily_Reward_Main").onClick.persistentListeners();
  ASSERT_EQ(doubled.size(), 1u);
  EXPECT_EQ(doubled[0].method, "Button_X2Claim_Daily_Reward_Main");

  Press("Button_Claim_Daily_Reward_Main");
  // The balance equals the day's amount exactly, so the test relies on starting with no coins and
  // on day 1 paying coins.
  EXPECT_EQ(GameDataBase::GetNumberCoin(), day1.amount_Reward);
  EXPECT_FALSE(Shown("Panel_Reward_Daily_Result"));
  EXPECT_TRUE(Shown("Daily_Reward_Panel")) << "the calendar stays until it is closed";

  // Closing is checked on the root, whereas the earlier press hid only the result panel.
  Press("Button_Close_Daily_Reward");
  EXPECT_FALSE(Shown("Daily_Reward_Root"));
}

}  // namespace
}  // namespace city_testing
