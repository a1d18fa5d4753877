#include "game/quest/quest.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/ui/audio_manager.h"
#include "game/ui/ui_manager.h"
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
  UIManager* ui = UIManager::INSTANCE.get();
  if (IS_WAITING_WIN) {
    Current_Time += engine::Time::deltaTime();
    if (ui) ui->Update_Fill_Time(Current_Time);
  }
  if (!IS_UPDATE_QUEST || !quest_Goal) return;
  quest_Goal->UpdateProgress();
  if (quest_Goal->IS_GOAL()) {
    if (!IS_WAITING_WIN) {
      Current_Time = 0;
      IS_WAITING_WIN = true;
      if (ui) ui->Active_Fill_Time();
    }
    if (Current_Time >= 1) On_Event_Quest_Completed();
  } else {
    IS_WAITING_WIN = false;
    QUEST_COMPLETED = false;
    if (ui) ui->Deactive_Fill_Time();
    Current_Time = 0;
  }
}

void QUEST::On_Event_Quest_Completed() {
  IS_WAITING_WIN = false;
  IS_UPDATE_QUEST = false;
  QUEST_COMPLETED = true;
  AudioManager::INSTANCE()->Play_Do_Dung_Vi_Tri_Clip();
  if (Quest_Mode != QUESTMODE::roadrace) InputManager::Gate(false);
  if (UIManager* ui = UIManager::INSTANCE.get()) ui->Deactive_Fill_Time();
  // Keep the goal alive through its follow-up, which may advance the sequence.
  const std::shared_ptr<IQuestGoal> goal = quest_Goal;
  goal->On_Event_Goal_Completed(description_quest);
}
