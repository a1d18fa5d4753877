// The screen's size in pixels as the game reads it: the window's drawable size, or the
// headless stand-in's fixed size.
#pragma once

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace engine
