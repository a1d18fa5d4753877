// A real window for the tests that look at what is drawn (under Xvfb with Mesa's
// software GL in ctest).
#pragma once
#include <string>

#include "engine/render/platform.h"

namespace engine::testing {

// Opens a `width` x `height` window without vsync: empty when it opened, else why there
// is none ("no display: ...").
inline std::string OpenTestWindow(int width = 1280, int height = 720) {
  DisplayOptions o;
  o.mode = DisplayMode::Window;
  o.width = width;
  o.height = height;
  o.vsync = false;
  try {
    Display::Init(o);
  } catch (const DisplayError& e) {
    return std::string("no display: ") + e.what();
  }
  return {};
}

}  // namespace engine::testing
