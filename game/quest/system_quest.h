// The level's quest sequencer: builds a goal for each quest from its zone, counts the
// level clock down, runs the current quest and moves from zone to zone. It tells the
// gameplay controller every frame that the level is won or timed out, until the
// controller's end events stop the quest step.
#pragma once
#include <vector>

#include "game/quest/quest.h"
#include "game/base/scene_events.h"
#include "game/base/singleton.h"

class QuestGoalServePerson;

class SystemQuest : public BasicSingleton<SystemQuest> {
 public:
  std::vector<QUEST> List_Quest;
  float Const_Time_Finish_Level = 0;  // seconds
  float Time_Current_To_Finish = 0;   // seconds left
  int Count_Quest = 0;
  int Count_QUEST_COMPLETED = 0;
  int index_Quest = 0;
  QuestGoalServePerson* temp_Ref_QuestGoalServePerson = nullptr;

  // Counts the clock down (shown before the step) and ends the level or runs its quest.
  void Update_System_Work();
  void Next_Quest();
  // The clock stands still while the player cannot drive: input held by a dialog, or an
  // ad on screen.
  static bool ClockRuns();
  float GetPassedTime() const { return Const_Time_Finish_Level - Time_Current_To_Finish; }
  float TIME_CURRENT_TO_FINISH() const { return Time_Current_To_Finish; }
  void TIME_CURRENT_TO_FINISH(float value) { Time_Current_To_Finish = value; }
  float CONST_TIME_FINISH_LEVEL() const { return Const_Time_Finish_Level; }

  static int Get_Index_Quest();
  // Null (with an error in the log) when the level has no quest at `index`.
  static QUEST* Get_Quest_By_Index(int index);

 protected:
  // Set-up runs before the first frame, once every object of the scene is set up: the
  // zones, the level layout and the gameplay controller it reads.
  void Start() override;

 private:
  SceneEvents::Subscription dropOffsHeard_;
};
