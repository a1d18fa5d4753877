/*
 * On each enable, copies the reason from the gameplay controller in the scene into the text
 * component beside it; without either one the label keeps its text.
 */
#include "game/ui/text_lose_reason.h"

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "game/session/gameplay_controller.h"

ENGINE_REFLECT(TextLoseReason) { type.Base<engine::Behaviour>(); }

void TextLoseReason::OnEnable() {
  auto* label = gameObject().GetComponent<engine::Text>();
  const auto* controller = engine::FindObjectOfType<GamePlayController>();
  if (label && controller) label->text = controller->Lose_Reason();
}
