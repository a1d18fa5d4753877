/*
 * Derives a cell's state by comparing its day with the stored current day and, for that day only,
 * the clock with the stored opening time. The state setter then redraws the cell's parts. Cells
 * also share the calendar's claim button and currentDayReward, so what one cell does depends on
 * whether a reward is already pending.
 */
#include "game/economy/day_reward.h"

#include <ctime>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/economy/daily_reward.h"
#include "game/economy/game_data_base.h"
#include "game/economy/local_date_text.h"

using RewardItem = DayReward::RewardItem;
using StateDayReward = DayReward::StateDayReward;
ENGINE_ENUM(RewardItem, {"coin", RewardItem::coin}, {"shield", RewardItem::shield}, {"heart", RewardItem::heart},
            {"time", RewardItem::time}, {"x2Coin", RewardItem::x2Coin});
ENGINE_ENUM(StateDayReward, {"danhan", StateDayReward::danhan}, {"cothenhan", StateDayReward::cothenhan},
            {"chuaduocnhan", StateDayReward::chuaduocnhan});

ENGINE_REFLECT(DayReward) {
  type.Base<engine::Behaviour>();
  type.Field("index", &DayReward::index)
      .Field("rewardItem", &DayReward::rewardItem)
      .Field("amount_Reward", &DayReward::amount_Reward)
      .Field("stateDayReward", &DayReward::stateDayReward)
      .Field("text_Day", &DayReward::text_Day)
      .Field("image_V", &DayReward::image_V)
      .Field("image_Wheel", &DayReward::image_Wheel)
      .Field("image_Item_Reward", &DayReward::image_Item_Reward)
      .Field("button_Co_The_Nhan", &DayReward::button_Co_The_Nhan)
      .Field("go_Chua_Duoc_Nhan", &DayReward::go_Chua_Duoc_Nhan);
}

namespace {
// Accepts a reference to an object or to a component; if constexpr compiles only the branch that
// fits T. An empty reference is skipped.
template <class T> void Show(const engine::Ref<T>& thing, bool on) {
  if (!thing) return;
  if constexpr (std::is_same_v<T, engine::GameObject>)
    thing->SetActive(on);
  else
    thing->gameObject().SetActive(on);
}
}  // namespace

void DayReward::SetInfoDayReward() {
  DailyReward* calendar = DailyReward::INSTANCE.get();
  if (text_Day) text_Day->text = "Day " + std::to_string(index);
  const int day = GetSavedInt(KEY_INDEX_CURRENT_DAY, 1);
  engine::Log::Warning(std::to_string(day));
  if (image_Item_Reward && calendar) image_Item_Reward->sprite = calendar->GetSpriteFromTypeItemReward(rewardItem);
  // Read before this cell changes anything. While a reward is pending, the other cells must leave
  // the claim button alone. On an open day 3, cells 1 and 2 may turn it off, cell 3 turns it on
  // and registers itself, and cells 4 to 7 then leave it on.
  const bool none_pending = !DailyReward::currentDayReward;
  bool open_today = false;
  // Only the current day's cell needs the opening time. After day 7 the stored day is 8 and no
  // cell matches.
  if (index == day) {
    const std::time_t now = DailyReward::Now();
    const std::time_t due = DailyReward::Due_Time(now);
    engine::Log::Warning(Local_Date_Text(now) + "//" + Local_Date_Text(due));
    open_today = now >= due;
  }
  if (index < day) {
    STATEDAYREWARD(StateDayReward::danhan);
    if (none_pending && calendar) calendar->DisableButtonClaimDailyReward();
  } else if (open_today) {
    GetSavedInt(KEY_STATE_REWARD_CURRENT_DAY + std::to_string(index), -1);  // the claimed marker, unused
    STATEDAYREWARD(StateDayReward::cothenhan);
    // Makes this the cell that the claim button and the result panel act on.
    DailyReward::currentDayReward = engine::Ref<DayReward>(this);
    if (calendar) calendar->EnableButtonClaimDailyReward();
    Show(image_Item_Reward, true);
    return;
  } else {
    if (none_pending && calendar) calendar->DisableButtonClaimDailyReward();
    STATEDAYREWARD(StateDayReward::chuaduocnhan);
  }
  Show(image_Item_Reward, true);
}

// The claimed and claimable states share button_Co_The_Nhan and the calendar's text colour;
// image_V or image_Wheel tells them apart. The remaining state shows go_Chua_Duoc_Nhan and white
// text, and white also serves when there is no calendar.
void DayReward::UpdateUIByState() {
  const bool claimed = stateDayReward == StateDayReward::danhan;
  const bool claimable = stateDayReward == StateDayReward::cothenhan;
  Show(image_Wheel, claimable);
  Show(image_V, claimed);
  Show(button_Co_The_Nhan, claimed || claimable);
  Show(go_Chua_Duoc_Nhan, !claimed && !claimable);
  if (text_Day) {
    const DailyReward* calendar = DailyReward::INSTANCE.get();
    const bool tinted = (claimed || claimable) && calendar;
    text_Day->color = tinted ? calendar->color_Text_Day_Co_The_Nhan_Reward : engine::Color{1, 1, 1, 1};
  }
}
