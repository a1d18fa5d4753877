/*
 * Answers each enabling by switching the object's own active flag on.
 */
#include "game/misc/auto_enable.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

ENGINE_REFLECT(AutoEnable) { type.Base<engine::Behaviour>(); }

void AutoEnable::OnEnable() { gameObject().SetActive(true); }
