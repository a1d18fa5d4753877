/*
 * Words the hint from the shorter way round between two headings, and publishes it to the HUD.
 */
#include "game/quest/wrong_way_hint.h"

#include <cmath>

#include "game/base/level_events.h"
#include "game/base/scene_events.h"

std::string WrongWayHint(float carHeading, float wantedHeading) {
  // The remainder lies within -180 to 180, so crossing the seam works: from 170 to -170 the raw
  // -340 becomes 20, a left turn.
  const float turn = std::remainder(wantedHeading - carHeading, 360.0f);
  const char* way = std::abs(turn) > 135 ? "turn round" : turn > 0 ? "turn left" : "turn right";
  return std::string("WRONG WAY: ") + way;
}

void TellWrongWay(bool& shown, bool wrong, const ArrowDirectionOnLocationStat& rule, float carHeading) {
  if (wrong)  // the text follows the car's turning
    SceneEvents::Publish(WrongHeading{true, WrongWayHint(carHeading, rule.Wanted_Heading())});
  else if (shown)
    SceneEvents::Publish(WrongHeading{false, {}});
  shown = wrong;
}
