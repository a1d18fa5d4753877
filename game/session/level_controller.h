// The layout of one level, on its content object: the zones in quest order, the car's
// start and safe points, and the level number taken from the object's name.
#pragma once
#include "game/session/level_layout.h"

class LevelController : public LevelLayout<LevelController> {
 public:
  int Level = 0;

  // The first run of decimal digits in the object's name ("Level_07" gives 7), also kept
  // in Level. A name without digits is reported in the log and gives 0.
  int GetLevel();
};
