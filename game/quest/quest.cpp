/*
 * Runs a quest's hold: Update_Quest tests the goal, times how long it stays reached, and calls
 * On_Event_Quest_Completed once HoldDone agrees. IS_WAITING_WIN marks a running hold and
 * IS_UPDATE_QUEST ends the testing after completion. Progress goes out as HoldProgress events.
 */
#include "game/quest/quest.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/base/level_events.h"
#include "game/base/scene_events.h"
#include "game/vehicle/input_manager.h"

ENGINE_ENUM(QUESTMODE, {"NONE", QUESTMODE::NONE}, {"roadrace", QUESTMODE::roadrace}, {"getcake", QUESTMODE::getcake},
            {"servecake", QUESTMODE::servecake}, {"getperson", QUESTMODE::getperson},
            {"serveperson", QUESTMODE::serveperson}, {"getcar", QUESTMODE::getcar}, {"servecar", QUESTMODE::servecar});

ENGINE_RECORD(QUEST) {
  type.Field("id_quest", &QUEST::id_quest)
      .Field("description_quest", &QUEST::description_quest)
      .Field("description_Content", &QUEST::description_Content)
      .Field("coin_quest", &QUEST::coin_quest)
      .Field("exp_quest", &QUEST::exp_quest)
      .Field("Quest_Mode", &QUEST::Quest_Mode);
}

void QUEST::Update_Quest() {
  using Step = HoldProgress::Step;
  // Time is added before the goal test, so the frame that reaches the goal counts 0. At 0.25 s a
  // frame, the quest completes on the fourth frame after it.
  if (IS_WAITING_WIN) {
    Current_Time += engine::Time::deltaTime();
    SceneEvents::Publish(HoldProgress{Step::Held, Current_Time});
  }
  if (!IS_UPDATE_QUEST || !quest_Goal) return;
  quest_Goal->UpdateProgress();
  if (quest_Goal->IS_GOAL()) {
    if (!IS_WAITING_WIN) {
      Current_Time = 0;
      IS_WAITING_WIN = true;
      SceneEvents::Publish(HoldProgress{Step::Start, 0});
    }
    if (HoldDone(Current_Time)) On_Event_Quest_Completed();
  } else {
    // This runs on each update without the goal, not just when a hold breaks, so Stop is published
    // repeatedly.
    IS_WAITING_WIN = false;
    QUEST_COMPLETED = false;
    SceneEvents::Publish(HoldProgress{Step::Stop, Current_Time});
    Current_Time = 0;
  }
}

void QUEST::On_Event_Quest_Completed() {
  // Clearing IS_UPDATE_QUEST first keeps a later Update_Quest from completing the quest twice.
  IS_WAITING_WIN = false;
  IS_UPDATE_QUEST = false;
  QUEST_COMPLETED = true;
  SceneEvents::Publish(QuestDone{});
  if (Quest_Mode != QUESTMODE::roadrace) InputManager::Gate(false);
  SceneEvents::Publish(HoldProgress{HoldProgress::Step::Stop, Current_Time});
  // Keep the goal alive through its follow-up, which may advance the sequence.
  const std::shared_ptr<IQuestGoal> goal = quest_Goal;
  goal->On_Event_Goal_Completed(description_quest);
}
