/*
 * Fills the panel from SystemQuest on the first enable: the time limit goes into a label, then one
 * line is instantiated from the template and given the first quest's text. SystemQuest has to
 * exist by then, as its pointer is used without a test.
 */
#include "game/quest/panel_mission.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/quest/slot_quest_content.h"
#include "game/quest/system_quest.h"
#include "game/base/number_text.h"

ENGINE_REFLECT(PanelMission) {
  type.Base<engine::Behaviour>();
  type.Field("Transform_Content_Slot_Mission", &PanelMission::Transform_Content_Slot_Mission)
      .Field("Template_Slot_Quest_Content", &PanelMission::Template_Slot_Quest_Content)
      .Field("text_Time_Finish", &PanelMission::text_Time_Finish)
      .Field("Text_Time_Finish", &PanelMission::Text_Time_Finish);
}

std::string Mission_Time_Text(float seconds) { return DurationText(seconds); }

void PanelMission::OnEnable() {
  if (filled_) return;
  // Set before the fill, so a fill that stops early, for instance for lack of a template, is not
  // tried again on a later enable.
  filled_ = true;
  Init_UI_PanelMission();
}

// Does not look at filled_ itself: a direct call adds another line to those already there.
void PanelMission::Init_UI_PanelMission() {
  SystemQuest* quests = SystemQuest::INSTANCE();
  // Written before the quest list is examined, so a level without quests still shows its time
  // limit.
  if (text_Time_Finish) text_Time_Finish->text = Mission_Time_Text(quests->CONST_TIME_FINISH_LEVEL());
  if (quests->List_Quest.empty()) return;  // a level without quests lists nothing
  const QUEST* first = SystemQuest::Get_Quest_By_Index(0);
  if (!Template_Slot_Quest_Content) {
    engine::Log::Error("PanelMission: no Template_Slot_Quest_Content");
    return;
  }
  // The line exists before its component is checked; a template without SlotQuestContent therefore
  // leaves a line in the panel as well as the logged error.
  engine::GameObject& line = engine::Instantiate(Template_Slot_Quest_Content, Transform_Content_Slot_Mission.get());
  if (auto* slot = line.GetComponent<SlotQuestContent>())
    slot->Init_Data_To_UI(first->description_Content);
  else
    engine::Log::Error("PanelMission: Template_Slot_Quest_Content carries no SlotQuestContent");
}
