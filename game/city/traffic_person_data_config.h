// The two walking speeds of the scene's people (metres per second). The walks of the
// quest characters are timed by durations and do not read them.
#pragma once

class TrafficPersonDataConfig {
 public:
  float Speed_Person_Move_In_City = 0;
  float Speed_Person_Move_In_Quest = 0;

  float SPEED_PERSON_MOVE_IN_CITY() const { return Speed_Person_Move_In_City; }
  float SPEED_PERSON_MOVE_IN_QUEST() const { return Speed_Person_Move_In_Quest; }
};
