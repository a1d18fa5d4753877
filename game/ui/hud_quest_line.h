// The HUD's errand line: the text of the current errand, from the level's own quest
// lines, shown whenever a new one becomes current; and a short banner each time one is
// done (every road-race stop included). Watches the active level's quest sequencer.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

class HudQuestLine : public engine::Behaviour {
 public:
  static constexpr float kBannerSeconds = 1.5f;  // real time
  static constexpr const char* kDoneText = "Errand done!";
  static constexpr const char* kAllDoneText = "All errands done!";

  engine::Ref<engine::GameObject> Panel_Quest_Current;
  engine::Ref<engine::Text> Text_Quest_Current;
  engine::Ref<engine::GameObject> Banner_Quest_Done;
  engine::Ref<engine::Text> Text_Banner;

 protected:
  void Update() override;

 private:
  int shownIndex_ = -1;  // the quest whose text is up; -1 before the first
  float bannerLeft_ = 0;
};
