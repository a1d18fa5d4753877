/*
 * Polls the active level's quest sequencer each frame and turns its index into an errand line or a
 * short banner. A rise of the index starts the banner's countdown; the line is rebuilt from the
 * errand ahead and the route guide's instruction. While the countdown runs the banner hides the
 * line's panel, though its text is still kept up to date. Without a sequencer nothing on screen is
 * changed.
 */
#include "game/ui/hud_quest_line.h"

#include <cctype>

#include "engine/core/active_registry.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/quest/route_guide.h"
#include "game/quest/system_quest.h"
#include "game/ui/show.h"

ENGINE_REFLECT(HudQuestLine) {
  type.Base<engine::Behaviour>();
  type.Field("Panel_Quest_Current", &HudQuestLine::Panel_Quest_Current)
      .Field("Text_Quest_Current", &HudQuestLine::Text_Quest_Current)
      .Field("Banner_Quest_Done", &HudQuestLine::Banner_Quest_Done)
      .Field("Text_Banner", &HudQuestLine::Text_Banner);
}

std::string HudQuestLine::LineFor(QUESTMODE mode, int stop, int stops, const std::string& way) {
  std::string what;
  switch (mode) {
    case QUESTMODE::getcake: what = "Pick up the cake"; break;
    case QUESTMODE::servecake: what = "Deliver the cake"; break;
    case QUESTMODE::getperson: what = "Pick up the passenger"; break;
    case QUESTMODE::serveperson: what = "Drop the passenger"; break;
    case QUESTMODE::getcar: what = "Hook the broken car"; break;
    case QUESTMODE::servecar: what = "Leave the broken car"; break;
    default: what = "Stop " + std::to_string(stop) + " of " + std::to_string(stops); break;
  }
  if (way.empty()) return what;
  // The way on a line of its own, so that a distance never breaks from its unit.
  std::string line = what + "\n" + way;
  // The character after the line break is the first of the way: "turn left" becomes "Turn left".
  // The empty case has returned above, so it exists. The cast to unsigned char is needed because
  // toupper is undefined for other negative values.
  line[what.size() + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[what.size() + 1])));
  return line;
}

void HudQuestLine::Update() {
  const SystemQuest* quests = engine::FindObjectOfType<SystemQuest>();
  if (!quests) return;
  const int index = quests->index_Quest;
  const int count = static_cast<int>(quests->List_Quest.size());
  if (index != shownIndex_) {
    // The first index seen, with shownIndex_ still -1, raises no banner, and neither does a step
    // back. With four quests, going from 2 to 3 shows the ordinary text and from 3 to 4 the final
    // one.
    if (shownIndex_ >= 0 && index > shownIndex_) {
      bannerLeft_ = kBannerSeconds;
      if (Text_Banner) Text_Banner->text = index >= count ? kAllDoneText : kDoneText;
    }
    shownIndex_ = index;
  }
  // The errand the car drives to: the next one once the current one is done.
  int ahead = index;
  // If the last errand is complete but the index has not moved yet, ahead equals count and the old
  // text stays.
  if (ahead >= 0 && ahead < count && quests->List_Quest[static_cast<std::size_t>(ahead)].QUEST_COMPLETED) ++ahead;
  if (Text_Quest_Current && ahead >= 0 && ahead < count) {
    const RouteGuide* guide = engine::FindObjectOfType<RouteGuide>();
    std::string line = LineFor(quests->List_Quest[static_cast<std::size_t>(ahead)].Quest_Mode, ahead + 1, count,
                               guide ? guide->instruction() : std::string());
    // The text is assigned only when it differs, as this runs every frame.
    if (Text_Quest_Current->text != line) Text_Quest_Current->text = std::move(line);
  }
  // Unscaled time lets the banner run out even when game time is slowed or stopped.
  bannerLeft_ -= engine::Time::unscaledDeltaTime();
  const bool banner = bannerLeft_ > 0;
  Show(Banner_Quest_Done, banner);
  // The banner takes the line's place; the line comes back with the next errand.
  Show(Panel_Quest_Current, !banner && index < count);
}
