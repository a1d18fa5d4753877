// The seven-day reward calendar on the overlay canvas. The first instance survives
// scene loads. Cells are claimed in order, one per waiting period; a claim opens the
// result panel, whose buttons grant the reward once or, after a video, doubled.
//
// The waiting rule comes from the setting "economy.daily_reward_wait": "<n>d" opens the
// next claim at midnight n days after a claim, "<n>s" n seconds after it ("1d" unless
// set). It fills the four waiting fields when the calendar is created.
#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/economy/day_reward.h"

class DailyReward : public engine::Behaviour {
 public:
  static inline engine::Ref<DailyReward> INSTANCE;
  // The cell that can be claimed now, or whose claimed reward has not been taken yet.
  static inline engine::Ref<DayReward> currentDayReward;
  static inline const std::string KEY_DATE_OF_TOMORROW = "dateOfTomorrow";
  static inline const std::string kWaitSetting = "economy.daily_reward_wait";
  // The claim button's caption while a gift waits, and once today's is claimed.
  static constexpr const char* kClaimCaption = "CLAIM";
  static constexpr const char* kClaimedCaption = "CLAIMED";

  int current_Day = 1;
  engine::Color color_Text_Day_Co_The_Nhan_Reward;
  bool IS_AFTER_REWARD_BY_SECOND = false;
  int seconds_After_Reward = 0;
  bool IS_AFTER_REWARD_BY_DAY = true;
  int days_After_Reward = 1;
  engine::Ref<engine::Button> button_Clim_Daily_Reward;
  engine::Ref<engine::GameObject> panel_Reward_Daily_Result;
  engine::Ref<engine::Image> image_Item_Reward_Result;
  engine::Ref<engine::Text> txt_Amount_Item_Reward_Result;
  std::vector<std::string> sprites_Item_Reward;  // one picture per reward kind
  std::vector<engine::Ref<DayReward>> dayRewards;

  // Reads the day, starts a new cycle when due, redraws every cell.
  void UpdateDailyReward();
  // Claims the claimable day: the day advances, the next opening is stored and the
  // result panel shows the reward, which is not granted yet.
  void Button_Claim_Daily_Reward();
  // The result panel's take button: the pending reward once.
  void Button_Claim_Daily_Reward_Main();
  // The result panel's double button: after a watched video, the pending reward twice.
  void Button_X2Claim_Daily_Reward_Main();
  // The calendar's close button: the home panel or the win panel of the screen there is
  // now comes back (looked up at each call, as the calendar outlives scenes). Hiding the
  // calendar is the button's own scene binding.
  void Button_Close();
  // Grants `multiply` times the pending cell's amount of its kind; nothing when none.
  void Reward(int multiply);
  void Show_Daily_Reward_Result();
  // Stores the time of the next opening under "dateOfTomorrow".
  void UpdateCheckDateTimeToReward();
  const std::string& GetSpriteFromTypeItemReward(DayReward::RewardItem item) const;
  void EnableButtonClaimDailyReward();
  void DisableButtonClaimDailyReward();
  bool IsInteractableButtonClaimDailyReward() const;

  // The current local time; tests set a clock of their own (empty: the system's).
  static std::time_t Now();
  static inline std::function<std::time_t()> clock;
  // The opening time stored under "dateOfTomorrow"; `now` when absent, and when the
  // text no longer reads back (with a warning), so the calendar never stays shut.
  static std::time_t Due_Time(std::time_t now);
  // Sets the four waiting fields from a rule text ("<n>d" or "<n>s"); false, with the
  // fields unchanged, when the text is not such a rule.
  bool ApplyWaitRule(const std::string& rule);

 protected:
  void Awake() override;
  // A later copy, about to go, draws nothing: its cells would take currentDayReward.
  void OnEnable() override {
    if (INSTANCE.get() == this) UpdateDailyReward();
  }
};
