// The hint of a car that stands in its zone facing a way the zone does not allow: a line
// on the HUD that says which way to turn, shown while it stands so and gone once it faces
// right or leaves. It takes neither the input nor the camera.
#pragma once
#include <string>

#include "game/quest/arrow_direction_on_location_stat.h"

// "WRONG WAY: turn left", "turn right" or "turn round", from the car's heading to the
// wanted one (degrees, atan2(z, x): a larger heading lies to the left); the arrows on the
// ground show the way itself.
std::string WrongWayHint(float carHeading, float wantedHeading);

// Shows or hides the HUD's hint as `wrong` says; `shown` remembers what is on screen, so
// the HUD is touched only when that changes.
void TellWrongWay(bool& shown, bool wrong, const ArrowDirectionOnLocationStat& rule, float carHeading);
