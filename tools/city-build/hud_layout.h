// What the rest of the gameplay scene needs to know of the HUD's layout.
#pragma once
#include "engine/core/scene_file.h"
#include "engine/render/camera.h"

namespace city_build {

// The corner where the mini-map camera draws (top right); the HUD's frame lies around it.
// Anchored by screen fractions, so frame and camera agree on every screen size.
inline constexpr engine::ViewportRect kMiniMapViewport{0.84f, 0.755f, 0.14f, 0.21f};

// The errand line at the top left: narrow enough to clear the clock and leave the street
// ahead open at 4:3.
inline constexpr float kQuestLineWidth = 520;
// Where the guidance arrow may stand (fractions of the screen): below the band of the
// coin counter, the clock and the errand line (260 of 1080 units), off the mini-map's
// corner with its frame and caption, and half the arrow's 120 units from every edge.
inline constexpr float kArrowSafeTop = 0.245f;
inline const engine::Vector2 kArrowSafeMiniMap{kMiniMapViewport.x - 0.01f, kMiniMapViewport.y - 0.05f};
inline constexpr float kArrowSafeMargin = 0.06f;

// The mission panel's quest line, assets/templates/slot_quest_content.json (a template
// field is saved by name, so the scene finds it there when it loads).
engine::Template SlotQuestContentTemplate();

}  // namespace city_build
