// A second layout holder of the gameplay scene; the car's revive takes its safe point.
#pragma once
#include "game/session/level_layout.h"

class BossCity : public LevelLayout<BossCity> {};
