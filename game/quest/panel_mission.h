// The mission panel shown when a level starts: the level's time limit and the line of
// its first quest. Filled once, when the panel is first enabled.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_file.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"

class PanelMission : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> Transform_Content_Slot_Mission;
  engine::Template Template_Slot_Quest_Content;  // carries a SlotQuestContent
  engine::Ref<engine::Text> text_Time_Finish;
  engine::Ref<engine::Text> Text_Time_Finish;  // not written here

  void Init_UI_PanelMission();

 protected:
  void OnEnable() override;

 private:
  bool filled_ = false;
};

// A time limit as the panel writes it, "m:ss", rounded to whole seconds (120 -> "2:00",
// 90 -> "1:30", 65 -> "1:05").
std::string Mission_Time_Text(float seconds);
