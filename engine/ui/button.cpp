/*
 * Registers the reflected fields of CanvasGroup and Button and drives a button's clicks and tint.
 * Pointer events set the pressed state, and Update picks the tint from it and from whether the
 * canvas groups above allow interaction. A pointer click reaches one shared listener first, then
 * the button's own onClick.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas_group.h"

namespace engine {

ENGINE_REFLECT(CanvasGroup) {
  type.Base<Behaviour>();
  type.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

ENGINE_REFLECT(Button) {
  type.Base<Behaviour>();
  type.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor);
}

bool Button::IsInteractable() const {
  if (!interactable) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    if (!g || !g->isActiveAndEnabled()) continue;
    if (!g->interactable) return false;
    // Tested after the group's own flag: a group that ignores its parents can still block the
    // button, but groups above it no longer count.
    if (g->ignoreParentGroups) break;
  }
  return true;
}

Graphic* Button::target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Button::OnPointerDown(PointerEventData&) {
  pressed_ = IsInteractable();
  Update();
}
void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  Update();
}
namespace {
std::function<void(Button&, bool)>& clickListener() {
  static std::function<void(Button&, bool)> listener;
  return listener;
}
// The comma expression yields the bool that lets a static initializer register the reset.
[[maybe_unused]] const bool clickListenerReset = (Runtime::OnReset([] { clickListener() = nullptr; }), true);
}  // namespace

void Button::OnAnyClick(std::function<void(Button&, bool)> listener) { clickListener() = std::move(listener); }

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (clickListener()) clickListener()(*this, true);
  onClick.Invoke();
}

// Skips the IsInteractable check that pointer clicks pass through; false tells the listener no
// pointer was involved.
void Button::Click() {
  if (clickListener()) clickListener()(*this, false);
  onClick.Invoke();
}

void Button::Update() {
  // Disabled wins over pressed, so a held button whose group turns non-interactable shows
  // disabledColor.
  if (Graphic* g = target()) g->tint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::OnDisable() {
  // Otherwise a button disabled while held would come back tinted as pressed.
  pressed_ = false;
  if (Graphic* g = target()) g->tint(normalColor);
}

}  // namespace engine
