// The goal of one quest kind, built from its zone.
#pragma once
#include <memory>

#include "game/quest/quest.h"

class Zone;

// Null for NONE, and for a kind whose goal this build does not have (logged).
std::shared_ptr<IQuestGoal> Build_Quest_Goal(QUESTMODE mode, Zone& zone);
