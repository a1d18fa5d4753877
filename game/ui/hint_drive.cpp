/*
 * Switches its own object off once either driving axis leaves zero; an inactive object gets no
 * further updates.
 */
#include "game/ui/hint_drive.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/input/input.h"

ENGINE_REFLECT(HintDrive) { type.Base<engine::Behaviour>(); }

void HintDrive::Update() {
  if (engine::Input::GetAxis("Vertical") != 0 || engine::Input::GetAxis("Horizontal") != 0)
    gameObject().SetActive(false);
}
