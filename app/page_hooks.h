// What the game tells the web page around it (web/page.js); nothing on the desktop.
#pragma once
#include <string>

namespace app {

// The game could not start: the page shows why in place of a blank canvas.
#ifdef __EMSCRIPTEN__
void TellPageStartFailed(const std::string& why);
#else
inline void TellPageStartFailed(const std::string&) {}
#endif

}  // namespace app
