// The layout of one level, on its content object: the zones in quest order, the car's
// start and safe points, and the level number taken from the object's name.
#pragma once
#include "game/economy/level_stars.h"
#include "game/session/level_layout.h"

class LevelController : public LevelLayout<LevelController> {
 public:
  int Level = 0;
  // Seconds left on the clock that earn two and three stars (the city description's, or
  // its default rule's); 0 and 0 in a scene built without them.
  float Stars_Two = 0;
  float Stars_Three = 0;

  // The thresholds; for a level without them, the default rule on its time limit.
  StarTimes Star_Times() const;

  // The first run of decimal digits in the object's name ("Level_07" gives 7), also kept
  // in Level. A name without digits is reported in the log and gives 0.
  int GetLevel();
};
