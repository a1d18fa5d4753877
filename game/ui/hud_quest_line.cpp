/*
 * Polls the quest index each frame and compares it with the last one shown. A change redraws the
 * text, and a rise also starts the banner's countdown; the two panels are then switched from that
 * countdown.
 */
#include "game/ui/hud_quest_line.h"

#include "engine/core/active_registry.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/quest/system_quest.h"
#include "game/ui/show.h"

ENGINE_REFLECT(HudQuestLine) {
  type.Base<engine::Behaviour>();
  type.Field("Panel_Quest_Current", &HudQuestLine::Panel_Quest_Current)
      .Field("Text_Quest_Current", &HudQuestLine::Text_Quest_Current)
      .Field("Banner_Quest_Done", &HudQuestLine::Banner_Quest_Done)
      .Field("Text_Banner", &HudQuestLine::Text_Banner);
}

void HudQuestLine::Update() {
  const SystemQuest* quests = engine::FindObjectOfType<SystemQuest>();
  if (!quests) return;
  const int index = quests->index_Quest;
  const int count = static_cast<int>(quests->List_Quest.size());
  if (index != shownIndex_) {
    // The first index seen, or a drop such as 4 to 0, changes the text without a banner. With
    // three quests, a move from 2 to 3 gives the all-done text.
    if (shownIndex_ >= 0 && index > shownIndex_) {
      bannerLeft_ = kBannerSeconds;
      if (Text_Banner) Text_Banner->text = index >= count ? kAllDoneText : kDoneText;
    }
    shownIndex_ = index;
    if (Text_Quest_Current && index < count)
      Text_Quest_Current->text = quests->List_Quest[static_cast<std::size_t>(index)].description_Content;
  }
  // Unscaled, so the banner still runs out while game time is paused.
  bannerLeft_ -= engine::Time::unscaledDeltaTime();
  const bool banner = bannerLeft_ > 0;
  Show(Banner_Quest_Done, banner);
  // The banner takes the line's place; the line comes back with the next errand.
  Show(Panel_Quest_Current, !banner && index < count);
}
