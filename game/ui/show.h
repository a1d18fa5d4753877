// Switching optional parts of the screen on and off, and writing optional labels.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

// Sets `object` active or inactive; an empty reference is left alone.
inline void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}

// Sets the label's text; an empty reference is left alone.
inline void Write(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}
