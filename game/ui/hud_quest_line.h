// The HUD's errand line: what the errand is and the way to it as the route guide reads
// it ("Pick up the cake: turn left in 40 m"), the story kept for the mission panel; and a
// short banner each time one is done (every road-race stop included). Watches the active
// level's quest sequencer and the route guide.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/quest/quest.h"

class HudQuestLine : public engine::Behaviour {
 public:
  static constexpr float kBannerSeconds = 1.5f;  // real time
  static constexpr const char* kDoneText = "Errand done!";
  static constexpr const char* kAllDoneText = "All errands done!";

  engine::Ref<engine::GameObject> Panel_Quest_Current;
  engine::Ref<engine::Text> Text_Quest_Current;
  engine::Ref<engine::GameObject> Banner_Quest_Done;
  engine::Ref<engine::Text> Text_Banner;

  // The line for an errand of `mode` (`stop` of `stops` in the level) with the way to it.
  static std::string LineFor(QUESTMODE mode, int stop, int stops, const std::string& way);

 protected:
  void Update() override;

 private:
  int shownIndex_ = -1;  // the quest whose text is up; -1 before the first
  float bannerLeft_ = 0;
};
