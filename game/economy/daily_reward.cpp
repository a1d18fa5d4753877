/*
 * Splits the daily gift into two stages: claiming a day saves the progress and the next opening
 * time, and taking the reward pays it into the store. currentDayReward links the two: the claim
 * leaves it set, and the result panel's buttons pay from it and then clear it. UpdateDailyReward
 * reads the saved day back and has the cells redraw themselves. Awake has to run first, as it
 * picks the surviving instance and turns the waiting setting into the fields a claim uses.
 */
#include "game/economy/daily_reward.h"

#include <optional>
#include <utility>

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/core/settings.h"
#include "game/ads/ads_manager.h"
#include "game/ads/my_analytics.h"
#include "game/economy/economy_sounds.h"
#include "game/economy/game_data_base.h"
#include "game/economy/local_date_text.h"
#include "game/ui/ui_home.h"
#include "game/ui/ui_manager.h"

ENGINE_REFLECT(DailyReward) {
  type.Base<engine::Behaviour>();
  type.Field("color_Text_Day_Co_The_Nhan_Reward", &DailyReward::color_Text_Day_Co_The_Nhan_Reward)
      .Field("button_Clim_Daily_Reward", &DailyReward::button_Clim_Daily_Reward)
      .Field("panel_Reward_Daily_Result", &DailyReward::panel_Reward_Daily_Result)
      .Field("image_Item_Reward_Result", &DailyReward::image_Item_Reward_Result)
      .Field("txt_Amount_Item_Reward_Result", &DailyReward::txt_Amount_Item_Reward_Result)
      .Field("sprites_Item_Reward", &DailyReward::sprites_Item_Reward)
      .Field("dayRewards", &DailyReward::dayRewards)
      .Method("UpdateDailyReward", &DailyReward::UpdateDailyReward)
      .Method("Button_Claim_Daily_Reward", &DailyReward::Button_Claim_Daily_Reward)
      .Method("Button_Claim_Daily_Reward_Main", &DailyReward::Button_Claim_Daily_Reward_Main)
      .Method("Button_X2Claim_Daily_Reward_Main", &DailyReward::Button_X2Claim_Daily_Reward_Main)
      .Method("Button_Close", &DailyReward::Button_Close);
}

namespace {
// "<n>d" or "<n>s", n a whole number: the unit and n.
std::optional<std::pair<char, int>> ReadWaitRule(const std::string& rule) {
  // The last character is the unit and everything before it must be the number. "12s" gives 's'
  // and 12. "d" is too short, "1.5d" stops at the point, "-1d" is negative and a number beyond int
  // is an error, so these are refused; "0s" passes and opens the next claim at once.
  if (rule.size() < 2) return std::nullopt;
  const char unit = rule.back();
  int count = 0;
  const char* first = rule.data();
  const char* last = rule.data() + rule.size() - 1;
  const auto [end, error] = std::from_chars(first, last, count);
  if (error != std::errc{} || end != last || count < 0 || (unit != 'd' && unit != 's')) return std::nullopt;
  return std::pair{unit, count};
}

// The check uses the same reader as ApplyWaitRule, so the setting and the calendar agree on what a
// rule is.
[[maybe_unused]] const bool dailyRewardDeclared = engine::Settings::Declare(
    DailyReward::kWaitSetting, "1d",
    "Wait between two daily reward claims: \"<n>d\" opens the next one at midnight n days after a claim, "
    "\"<n>s\" n seconds after it",
    engine::Settings::Type::Text, [](const std::string& rule) {
      return ReadWaitRule(rule) ? std::string() : std::string("\"<n>d\" or \"<n>s\", n a whole number");
    });

// Statics would otherwise carry the old calendar, pending cell and clock past a reset of the
// runtime. The comma expression gives the variable a value, so the registration runs during static
// initialisation.
[[maybe_unused]] const bool dailyRewardResetRegistered = (engine::Runtime::OnReset([] {
                                                            DailyReward::INSTANCE.reset();
                                                            DailyReward::currentDayReward.reset();
                                                            DailyReward::clock = nullptr;
                                                          }),
                                                          true);
}  // namespace

std::time_t DailyReward::Now() { return clock ? clock() : std::time(nullptr); }

void DailyReward::Awake() {
  // A later copy destroys itself before it reads the setting, and INSTANCE keeps pointing to the
  // first, which is what OnEnable tests.
  if (INSTANCE && INSTANCE.get() != this) {
    engine::Runtime::Destroy(gameObject());
    return;
  }
  INSTANCE = engine::Ref<DailyReward>(this);
  engine::Runtime::DontDestroyOnLoad(gameObject());
  const std::string rule = engine::Settings::GetString(kWaitSetting);
  if (!ApplyWaitRule(rule))
    engine::Log::Error("DailyReward: the setting " + kWaitSetting + " = '" + rule +
                       "' is not \"<n>d\" or \"<n>s\" (n a whole number); the next claim opens the next midnight");
}

bool DailyReward::ApplyWaitRule(const std::string& rule) {
  const auto read = ReadWaitRule(rule);
  if (!read) return false;
  const auto [unit, count] = *read;
  // One flag ends up set and the other cleared, and only the count of that unit is written: "2d"
  // sets days_After_Reward to 2 and leaves seconds_After_Reward alone.
  IS_AFTER_REWARD_BY_SECOND = unit == 's';
  IS_AFTER_REWARD_BY_DAY = unit == 'd';
  (unit == 's' ? seconds_After_Reward : days_After_Reward) = count;
  return true;
}

std::time_t DailyReward::Due_Time(std::time_t now) {
  const std::string text = engine::Prefs::GetString(KEY_DATE_OF_TOMORROW, "");
  // The caller tests now >= due, so returning now means open.
  if (text.empty()) return now;
  if (auto due = Parse_Local_Date_Text(text)) return *due;
  engine::Log::Warning("DailyReward: the stored opening time '" + text + "' under " + KEY_DATE_OF_TOMORROW +
                       " cannot be read; the next day is open now");
  return now;
}

void DailyReward::UpdateDailyReward() {
  current_Day = GetSavedInt(DayReward::KEY_INDEX_CURRENT_DAY, 1);
  // Claiming day 7 saves 8, which marks a finished cycle. The 8 stays until the stored opening
  // time has come; then the saved day returns to 1, before the cells redraw.
  if (current_Day > 7) {
    const std::time_t now = Now();
    if (now >= Due_Time(now)) {
      current_Day = 1;
      SetSavedInt(DayReward::KEY_INDEX_CURRENT_DAY, 1);
    }
  }
  for (const engine::Ref<DayReward>& cell : dayRewards)
    if (cell) cell->SetInfoDayReward();
}

void DailyReward::Button_Claim_Daily_Reward() {
  DayReward* cell = currentDayReward.get();
  // A second press finds the cell already in the state danhan and stops here, even while its
  // reward is still pending.
  if (!cell || cell->STATEDAYREWARD() != DayReward::StateDayReward::cothenhan) return;
  SetSavedInt(DayReward::KEY_STATE_REWARD_CURRENT_DAY + std::to_string(current_Day), 1);
  // Only the saved day moves on. The field current_Day still holds the claimed day, which the
  // event name below needs: claiming day 3 saves 4 and logs claim_daily_reward_3.
  SetSavedInt(DayReward::KEY_INDEX_CURRENT_DAY, current_Day + 1);
  cell->STATEDAYREWARD(DayReward::StateDayReward::danhan);
  UpdateCheckDateTimeToReward();
  Show_Daily_Reward_Result();
  DisableButtonClaimDailyReward();
  engine::Log::Warning("U claimed Reward ! Good job");
  MyAnalytics::Instance()->LogEvent("claim_daily_reward_" + std::to_string(current_Day));
}

void DailyReward::UpdateCheckDateTimeToReward() {
  const std::time_t now = Now();
  std::time_t next = 0;
  // Under "30s" the next opening is now plus 30 seconds; under "1d" a claim on Monday afternoon
  // opens the next at the midnight that begins Tuesday. Seconds win if both flags are set.
  if (IS_AFTER_REWARD_BY_SECOND)
    next = now + seconds_After_Reward;
  else if (IS_AFTER_REWARD_BY_DAY)
    next = Local_Midnight_After(now, days_After_Reward);
  else
    return;  // no rule: the previous opening stays
  engine::Prefs::SetString(KEY_DATE_OF_TOMORROW, Local_Date_Text(next));
}

void DailyReward::Show_Daily_Reward_Result() {
  economy_sounds::GetReward();
  if (panel_Reward_Daily_Result) panel_Reward_Daily_Result->SetActive(true);
  const DayReward* cell = currentDayReward.get();
  if (!cell) return;
  if (image_Item_Reward_Result) image_Item_Reward_Result->sprite = GetSpriteFromTypeItemReward(cell->rewardItem);
  if (txt_Amount_Item_Reward_Result) txt_Amount_Item_Reward_Result->text = "+" + std::to_string(cell->AMOUNT_REWARD());
}

void DailyReward::Button_Claim_Daily_Reward_Main() {
  economy_sounds::ButtonClick();
  // Reward reads currentDayReward, so it is cleared only afterwards; once it is empty, another
  // press grants nothing.
  Reward(1);
  currentDayReward.reset();
}

void DailyReward::Button_X2Claim_Daily_Reward_Main() {
  // The callback may come after the calendar is gone, so it tests this reference before it touches
  // a member.
  const engine::Ref<DailyReward> self(this);
  AdsManager::Instance()->ShowRewardedAds(
      [self] {
        economy_sounds::ButtonClick();
        // Taken once meanwhile: currentDayReward is empty and nothing more is granted.
        if (self) self->Reward(2);
        currentDayReward.reset();
        if (self && self->panel_Reward_Daily_Result) self->panel_Reward_Daily_Result->SetActive(false);
      },
      "x2_daily_reward", GameDataBase::GetCurrentLevel());
}

void DailyReward::Reward(int multiply) {
  const DayReward* cell = currentDayReward.get();
  if (!cell) return;
  // A cell worth 50 pays 50 through the plain button and 100 after a video.
  const int n = multiply * cell->AMOUNT_REWARD();
  switch (cell->rewardItem) {
    case DayReward::RewardItem::coin: GameDataBase::ChangeCoin(n); break;
    case DayReward::RewardItem::shield: GameDataBase::ChangeBoosterShield(n); break;
    case DayReward::RewardItem::heart: GameDataBase::ChangeBoosterHeal(n); break;
    case DayReward::RewardItem::time: GameDataBase::ChangeBoosterTime(n); break;
    case DayReward::RewardItem::x2Coin: GameDataBase::ChangeBoosterX2Coin(n); break;
  }
}

void DailyReward::Button_Close() {
  if (UIHome* home = UIHome::INSTANCE.get()) home->ShowPanelHome();
  if (UIManager* hud = UIManager::INSTANCE.get()) hud->ShowPanelWin();
}

// The result is a reference, so the fallback is static to outlive the call. The kind's number is
// the index; the unsigned cast makes a negative one huge, so it falls back too.
const std::string& DailyReward::GetSpriteFromTypeItemReward(DayReward::RewardItem item) const {
  static const std::string none;
  const auto i = static_cast<std::size_t>(item);
  return i < sprites_Item_Reward.size() ? sprites_Item_Reward[i] : none;
}

namespace {
// The claim button says whether there is a gift to claim: a shut button that still read
// CLAIM would look broken.
void ClaimButton(engine::Button* button, bool open) {
  if (!button) return;
  button->interactable = open;
  if (engine::Text* caption = button->gameObject().GetComponentInChildren<engine::Text>())
    caption->text = open ? DailyReward::kClaimCaption : DailyReward::kClaimedCaption;
}
}  // namespace

void DailyReward::EnableButtonClaimDailyReward() { ClaimButton(button_Clim_Daily_Reward.get(), true); }
void DailyReward::DisableButtonClaimDailyReward() { ClaimButton(button_Clim_Daily_Reward.get(), false); }
bool DailyReward::IsInteractableButtonClaimDailyReward() const {
  return button_Clim_Daily_Reward && button_Clim_Daily_Reward->interactable;
}
