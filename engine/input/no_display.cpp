// Builds without the display module: only injected input exists and the screen has the
// headless size.
#include "engine/input/screen.h"

namespace engine {

int Screen::width() { return 1280; }
int Screen::height() { return 720; }

}  // namespace engine
