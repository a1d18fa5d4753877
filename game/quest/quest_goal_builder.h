// The goal of one quest kind, built from its zone.
#pragma once
#include <memory>

#include "game/quest/quest.h"

class Zone;

// Null for NONE and for a value outside the enumeration (logged). A `getcar` goal first
// has the spawner create its broken car at the zone's broken-car point.
std::shared_ptr<IQuestGoal> Build_Quest_Goal(QUESTMODE mode, Zone& zone);
