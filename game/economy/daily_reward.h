// The seven-day reward calendar on the overlay canvas. The first instance survives
// scene loads. Here: the update that a won level asks for, which tells whether a day
// can be claimed now; claiming and granting join it with the calendar's screen.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "game/economy/day_reward.h"

class DailyReward : public engine::Behaviour {
 public:
  static inline engine::Ref<DailyReward> INSTANCE;
  // The cell that can be claimed now, or whose claimed reward has not been taken yet.
  static inline engine::Ref<DayReward> currentDayReward;

  int current_Day = 1;
  engine::Color color_Text_Day_Co_The_Nhan_Reward;
  engine::Ref<engine::Button> button_Clim_Daily_Reward;
  std::vector<std::string> sprites_Item_Reward;  // one picture per reward kind
  std::vector<engine::Ref<DayReward>> dayRewards;

  // Reads the day, starts a new cycle when due, redraws every cell.
  void UpdateDailyReward();
  // The calendar's close button: the win panel of the HUD playing now, if any, comes
  // back (looked up at each call, as the calendar outlives scenes). Hiding the calendar
  // is the button's own scene binding.
  void Button_Close();
  const std::string& GetSpriteFromTypeItemReward(DayReward::RewardItem item) const;
  void EnableButtonClaimDailyReward();
  void DisableButtonClaimDailyReward();
  bool IsInteractableButtonClaimDailyReward() const;

  // The opening time stored under "dateOfTomorrow"; now when absent or unreadable.
  static std::time_t Due_Time(std::time_t now);

 protected:
  void Awake() override;
  void OnEnable() override { UpdateDailyReward(); }
};
