#include "game/ui/booster_gate.h"

#include "engine/core/reflection.h"

ENGINE_REFLECT(BoosterGate) {
  type.Base<engine::Behaviour>();
  type.Field("Group_Boosters", &BoosterGate::Group_Boosters).Field("List_Dialog", &BoosterGate::List_Dialog);
}

bool BoosterGate::IS_OPEN() const {
  for (const engine::Ref<engine::GameObject>& dialog : List_Dialog)
    if (dialog && dialog->activeInHierarchy()) return false;
  return true;
}

// After the frame's updates, so that a dialog opened this frame shuts the boosters
// before anything is drawn or touched.
void BoosterGate::LateUpdate() {
  if (!Group_Boosters) return;
  const bool open = IS_OPEN();
  Group_Boosters->interactable = open;
  Group_Boosters->blocksRaycasts = open;
  Group_Boosters->alpha = open ? 1 : kShutAlpha;
}
