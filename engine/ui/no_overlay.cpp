// Builds without the display module: layout, pointer events and the draw list work;
// nothing is drawn.
#include "engine/ui/ui_overlay.h"

namespace engine {

void InstallOverlay() {}

}  // namespace engine
