// A second layout holder of the gameplay scene, with the city-wide safe point. A revive no
// longer takes it (the car goes back on the street it was lost on, CarController2); the
// scene keeps it for the tools and old scene files.
#pragma once
#include "game/session/level_layout.h"

class BossCity : public LevelLayout<BossCity> {};
