// One button of the level-select panel, and the list that shows the levels reached.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class ButtonSelecLevel : public engine::Behaviour {
 public:
  int m_index_Level = 0;  // zero-based: index 0 is level 1
  engine::Ref<engine::Text> Text_Title_Index_Level;

  // Plays this button's level through the home screen, leaving the stored progress alone.
  void On_Click();

 protected:
  // The caption is the level's number (index 0 shows 1).
  void OnEnable() override;

 private:
  bool captioned_ = false;
};

// Shows the buttons of the levels reached so far (the stored current level and those
// before it) and hides the rest, each time the panel opens.
class LevelSelectList : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> Buttons;  // entry i plays level i + 1

 protected:
  void OnEnable() override;
};
