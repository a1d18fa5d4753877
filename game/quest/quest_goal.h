// What every quest goal offers the quest that holds it.
#pragma once
#include <string>

class IQuestGoal {
 public:
  virtual ~IQuestGoal() = default;
  // The quest holding this goal has completed; `_str` is its description.
  virtual void On_Event_Goal_Completed(const std::string& _str) = 0;
  virtual bool IS_GOAL() const = 0;
  virtual void IS_GOAL(bool value) = 0;
  // Tests the condition now and sets IS_GOAL.
  virtual void UpdateProgress() = 0;
  virtual bool IS_LOOPPROGRESS() const = 0;
  virtual void IS_LOOPPROGRESS(bool value) = 0;
};
