/*
 * Shows one quest's text through a reflected Text reference; with none assigned, Init_Data_To_UI
 * does nothing.
 */
#include "game/quest/slot_quest_content.h"

#include "engine/core/reflection.h"

ENGINE_REFLECT(SlotQuestContent) {
  type.Base<engine::Behaviour>();
  type.Field("Text_Content", &SlotQuestContent::Text_Content);
}

void SlotQuestContent::Init_Data_To_UI(const std::string& _content) {
  if (Text_Content) Text_Content->text = _content;
}
