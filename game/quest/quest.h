// One quest of a level: its texts, its kind and its goal, and the one-second hold that a
// reached goal must survive before the quest counts as completed.
#pragma once
#include <memory>
#include <string>

#include "game/quest/quest_goal.h"

// How long a reached goal must hold before its quest counts as completed.
inline constexpr float kHoldSeconds = 1;
inline bool HoldDone(float heldSeconds) { return heldSeconds >= kHoldSeconds; }

enum class QUESTMODE : int {
  NONE = 0,
  roadrace = 1,
  getcake = 2,
  servecake = 3,
  getperson = 4,
  serveperson = 5,
  getcar = 6,
  servecar = 7,
};

class QUEST {
 public:
  using QUESTMODE = ::QUESTMODE;

  int id_quest = 0;
  std::string description_quest;
  std::string description_Content;
  int coin_quest = 0;
  int exp_quest = 0;
  QUESTMODE Quest_Mode = QUESTMODE::NONE;

  std::shared_ptr<IQuestGoal> quest_Goal;  // built at set-up; none for NONE
  bool IS_UPDATE_QUEST = true;
  bool QUEST_COMPLETED = false;
  bool IS_WAITING_WIN = false;
  float Current_Time = 0;

  int ID_QUEST() const { return id_quest; }
  int COIN_QUEST() const { return coin_quest; }
  int EXP_QUEST() const { return exp_quest; }
  const std::string& DESCRIPTION_QUEST() const { return description_quest; }
  const std::string& DESCRIPTION_CONTENT_QUEST() const { return description_Content; }
  QUESTMODE QUEST_MODE() const { return Quest_Mode; }

  // The hold timer and the goal test; the sequencer calls it for the current quest.
  void Update_Quest();
  void On_Event_Quest_Completed();
};
