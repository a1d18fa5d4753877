// The drawing back end of the UI: the overlay pass that lays out and draws the frame's
// draw list. One file per back end: ImGui over the display, or none.
#pragma once

namespace engine {

void InstallOverlay();

}  // namespace engine
