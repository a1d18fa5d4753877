// One cell of the daily reward calendar: its day, its reward and its state, drawn from
// the store.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// The state is worked out afresh from the store by SetInfoDayReward, so a value set in the scene
// lasts only until the first draw.
class DayReward : public engine::Behaviour {
 public:
  // The numbers also index the calendar's sprites_Item_Reward, so the pictures must follow this
  // order.
  enum class RewardItem : int { coin = 0, shield = 1, heart = 2, time = 3, x2Coin = 4 };
  enum class StateDayReward : int { danhan = 0, cothenhan = 1, chuaduocnhan = 2 };

  // Holds the next day to claim, 1 to 7, or 8 after a full cycle.
  static inline const std::string KEY_INDEX_CURRENT_DAY = "index_current_day";
  // The trailing space is part of the key; day 3 is stored under "state_reward_current_day 3".
  static inline const std::string KEY_STATE_REWARD_CURRENT_DAY = "state_reward_current_day ";

  int index = 1;  // the day, 1 to 7
  RewardItem rewardItem = RewardItem::coin;
  int amount_Reward = 0;
  StateDayReward stateDayReward = StateDayReward::danhan;
  engine::Ref<engine::Text> text_Day;
  engine::Ref<engine::Image> image_V;
  engine::Ref<engine::Image> image_Wheel;
  engine::Ref<engine::Image> image_Item_Reward;
  engine::Ref<engine::GameObject> button_Co_The_Nhan;
  engine::Ref<engine::GameObject> go_Chua_Duoc_Nhan;

  int AMOUNT_REWARD() const { return amount_Reward; }
  StateDayReward STATEDAYREWARD() const { return stateDayReward; }
  // Change the state through this setter, as writing the field directly leaves the old picture.
  void STATEDAYREWARD(StateDayReward state) {
    stateDayReward = state;
    UpdateUIByState();
  }

  void SetInfoDayReward();
  void UpdateUIByState();
};
