// Calls a method of a component by the names under which its class is registered for
// scene files, the way scene listeners do: what a scene's listener would reach.
#pragma once
#include <string>

#include "engine/core/game_object.h"

// Calls `method` (taking no argument) on the first component of `object` that is a
// `type`. False when the object carries none; an existing component whose class lacks
// the method is reported once in the log.
bool CallNamed(engine::GameObject& object, const std::string& type, const std::string& method);
// Whether `object` carries a component registered as `type` (or derived from it).
bool HasNamed(const engine::GameObject& object, const std::string& type);
