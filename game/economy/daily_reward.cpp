#include "game/economy/daily_reward.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "game/economy/game_data_base.h"
#include "game/economy/local_date_text.h"
#include "game/ui/ui_manager.h"

ENGINE_REFLECT(DailyReward) {
  type.Base<engine::Behaviour>();
  type.Field("color_Text_Day_Co_The_Nhan_Reward", &DailyReward::color_Text_Day_Co_The_Nhan_Reward)
      .Field("button_Clim_Daily_Reward", &DailyReward::button_Clim_Daily_Reward)
      .Field("sprites_Item_Reward", &DailyReward::sprites_Item_Reward)
      .Field("dayRewards", &DailyReward::dayRewards)
      .Method("UpdateDailyReward", &DailyReward::UpdateDailyReward)
      .Method("Button_Close", &DailyReward::Button_Close);
}

namespace {
const std::string kDateOfTomorrow = "dateOfTomorrow";
[[maybe_unused]] const bool reset_registered = (engine::Runtime::OnReset([] {
                                                  DailyReward::INSTANCE.reset();
                                                  DailyReward::currentDayReward.reset();
                                                }),
                                                true);
}  // namespace

void DailyReward::Awake() {
  if (INSTANCE && INSTANCE.get() != this) {
    engine::Runtime::Destroy(gameObject());
    return;
  }
  INSTANCE = engine::Ref<DailyReward>(this);
  engine::Runtime::DontDestroyOnLoad(gameObject());
}

std::time_t DailyReward::Due_Time(std::time_t now) {
  const std::string text = engine::Prefs::GetString(kDateOfTomorrow, "");
  if (text.empty()) return now;
  if (auto due = Parse_Local_Date_Text(text)) return *due;
  engine::Log::Warning("DailyReward: the stored opening time '" + text + "' cannot be read; the next day is open now");
  return now;
}

void DailyReward::UpdateDailyReward() {
  current_Day = GetSavedInt(DayReward::KEY_INDEX_CURRENT_DAY, 1);
  if (current_Day > 7) {
    const std::time_t now = std::time(nullptr);
    if (now >= Due_Time(now)) {
      current_Day = 1;
      SetSavedInt(DayReward::KEY_INDEX_CURRENT_DAY, 1);
    }
  }
  for (const engine::Ref<DayReward>& cell : dayRewards)
    if (cell) cell->SetInfoDayReward();
}

void DailyReward::Button_Close() {
  if (UIManager* hud = UIManager::INSTANCE.get()) hud->ShowPanelWin();
}

const std::string& DailyReward::GetSpriteFromTypeItemReward(DayReward::RewardItem item) const {
  static const std::string none;
  const auto i = static_cast<std::size_t>(item);
  return i < sprites_Item_Reward.size() ? sprites_Item_Reward[i] : none;
}

void DailyReward::EnableButtonClaimDailyReward() {
  if (button_Clim_Daily_Reward) button_Clim_Daily_Reward->interactable = true;
}
void DailyReward::DisableButtonClaimDailyReward() {
  if (button_Clim_Daily_Reward) button_Clim_Daily_Reward->interactable = false;
}
bool DailyReward::IsInteractableButtonClaimDailyReward() const {
  return button_Clim_Daily_Reward && button_Clim_Daily_Reward->interactable;
}
