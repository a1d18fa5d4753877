// One quest line of the mission panel.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class SlotQuestContent : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> Text_Content;

  void Init_Data_To_UI(const std::string& _content);
};
