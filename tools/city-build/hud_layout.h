// What the rest of the gameplay scene needs to know of the HUD's layout.
#pragma once
#include "engine/core/scene_file.h"
#include "engine/render/camera.h"

namespace city_build {

// The corner where the mini-map camera draws (top right); the HUD's frame lies around it.
// Anchored by screen fractions, so frame and camera agree on every screen size.
inline constexpr engine::ViewportRect kMiniMapViewport{0.805f, 0.655f, 0.175f, 0.31f};

// The mission panel's quest line, assets/templates/slot_quest_content.json (a template
// field is saved by name, so the scene finds it there when it loads).
engine::Template SlotQuestContentTemplate();

}  // namespace city_build
