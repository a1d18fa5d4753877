// One button of the level-select panel, and the list that shows the levels reached.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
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

// The level map, each time it opens: every level's button, those reached so far (the
// stored current level and those before it, and the one after each level won) open with their best stars, the last of
// them, the next to win, in its own colour; the rest locked. And the total of stars.
class LevelSelectList : public engine::Behaviour {
 public:
  static inline const engine::Color kWonColour{0.25f, 0.47f, 0.85f, 1};
  static inline const engine::Color kNextColour{1.00f, 0.62f, 0.11f, 1};
  static inline const engine::Color kLockedColour{0.20f, 0.24f, 0.31f, 1};

  std::vector<engine::Ref<engine::GameObject>> Buttons;    // entry i plays level i + 1
  std::vector<engine::Ref<engine::GameObject>> Lit_Stars;  // three a level, in level order
  std::vector<engine::Ref<engine::GameObject>> Locks;      // one a level
  engine::Ref<engine::Text> Text_Total;

 protected:
  void OnEnable() override;
};
