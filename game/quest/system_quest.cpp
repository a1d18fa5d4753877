/*
 * Runs the level as a row of quests, paired by index with the level controller's zones. Start
 * builds the goals and opens the first zone; Update_System_Work then steps the clock and, unless
 * the level has ended, the current quest. A DropOffDone event leads to Next_Quest, which closes
 * one zone and opens the next. The quest index and the completed count rise together there, and
 * the win and defeat tests rest on that count.
 */
#include "game/quest/system_quest.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/ads/ads_manager.h"
#include "game/base/level_events.h"
#include "game/quest/mini_map.h"
#include "game/quest/quest_goal_builder.h"
#include "game/quest/zone.h"
#include "game/session/gameplay_controller.h"
#include "game/session/level_controller.h"
#include "game/vehicle/input_manager.h"

ENGINE_REFLECT(SystemQuest) {
  type.Base<engine::Behaviour>();
  type.Field("List_Quest", &SystemQuest::List_Quest)
      .Field("Const_Time_Finish_Level", &SystemQuest::Const_Time_Finish_Level)
      .Method("Next_Quest", &SystemQuest::Next_Quest);
}

namespace {
// Null for an index outside the level's zones, so callers test the result instead of the range.
Zone* ZoneAt(int index) {
  const auto& zones = LevelController::INSTANCE()->LIST_ZONE_IN_CITY();
  if (index < 0 || index >= static_cast<int>(zones.size())) return nullptr;
  return zones[static_cast<std::size_t>(index)].get();
}
}  // namespace

void SystemQuest::Start() {
  dropOffsHeard_ = SceneEvents::Subscribe<DropOffDone>([this](const DropOffDone&) { Next_Quest(); });
  Count_Quest = static_cast<int>(List_Quest.size());
  engine::Log::Info(std::to_string(Count_Quest));
  LevelController* level = LevelController::INSTANCE();
  // Quests whose zone is missing get no goal; the level can then end only by the clock.
  for (int i = 0; i < Count_Quest; ++i) {
    Zone* zone = ZoneAt(i);
    if (!zone) {
      engine::Log::Error("SystemQuest: level '" + level->name() + "' has " +
                         std::to_string(level->LIST_ZONE_IN_CITY().size()) + " zones for " +
                         std::to_string(Count_Quest) + " quests; quest " + std::to_string(i) +
                         " and those after it get no goal");
      break;
    }
    zone->SetUpZone();  // the zones' rules must exist before the goals copy them
    if (i == 0) {
      zone->Enable_Zone();
      MiniMap::INSTANCE()->Init_MiniMap(zone->Get_Transform_Icon_Target_Location());
      engine::Log::Info("init");
    }
    List_Quest[static_cast<std::size_t>(i)].quest_Goal =
        Build_Quest_Goal(List_Quest[static_cast<std::size_t>(i)].Quest_Mode, *zone);
  }
  Time_Current_To_Finish = Const_Time_Finish_Level;
}

void SystemQuest::Update_System_Work() {
  float t = Time_Current_To_Finish;
  SceneEvents::Publish(ClockShown{t});
  // Holding the clock stops the countdown alone: the end tests and the quest's own update below
  // still run.
  if (ClockRuns()) t -= engine::Time::deltaTime();
  Time_Current_To_Finish = t;
  // Once the last quest is done the count equals Count_Quest, so a clock that reaches zero in that
  // same frame still gives the win below.
  if (t <= 0 && Count_QUEST_COMPLETED < Count_Quest) {
    GamePlayController::INSTANCE()->OnGameDefeat();
    return;
  }
  if (Count_QUEST_COMPLETED == Count_Quest) {
    GamePlayController::INSTANCE()->OnGameWin();
    return;
  }
  if (index_Quest <= static_cast<int>(List_Quest.size()) - 1)
    List_Quest[static_cast<std::size_t>(index_Quest)].Update_Quest();
}

// The order matters: the old zone is closed while index_Quest still points to it, and
// QuestAdvanced goes out after both counters have moved but before the next zone is enabled. After
// the last of three quests the index becomes 3 and no zone opens.
void SystemQuest::Next_Quest() {
  SystemQuest* current = INSTANCE();
  if (Zone* zone = ZoneAt(current->index_Quest)) zone->Disable_Zone();
  current->index_Quest += 1;
  current->Count_QUEST_COMPLETED += 1;
  SceneEvents::Publish(QuestAdvanced{});
  if (current->index_Quest <= current->Count_Quest - 1)
    if (Zone* zone = ZoneAt(current->index_Quest)) zone->Enable_Zone();
}

bool SystemQuest::ClockRuns() { return InputManager::IS_LOOP_INPUT && !AdsManager::AdOnScreen(); }

int SystemQuest::Get_Index_Quest() { return INSTANCE()->index_Quest; }

QUEST* SystemQuest::Get_Quest_By_Index(int index) {
  SystemQuest* current = INSTANCE();
  if (index < 0 || index >= static_cast<int>(current->List_Quest.size())) {
    engine::Log::Error("SystemQuest: level has no quest " + std::to_string(index));
    return nullptr;
  }
  // Points into the vector itself, so the pointer lasts only until List_Quest is resized or
  // replaced.
  return &current->List_Quest[static_cast<std::size_t>(index)];
}
