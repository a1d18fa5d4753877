// What the web page (web/page.js) calls in the game: the page going away and coming
// back, and another tab taking the game over; and what the page's tests read.
#include <emscripten.h>

#include "app/page_hooks.h"
#include "engine/core/app_focus.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

extern "C" {

// The tab hidden, the screen locked or the phone held upright (1), and back (0): the
// game loses and regains the focus, as an app sent to the background does.
EMSCRIPTEN_KEEPALIVE void errand_page_away(int away) { engine::AppFocus::Report(away == 0); }

// Another tab takes the game over: the main loop ends after this frame. What the game has
// committed is in its files; the page writes them back before it lets the other tab in.
EMSCRIPTEN_KEEPALIVE void errand_page_stop() { engine::Runtime::Quit(); }

// For the page's tests: 0 the axis "Horizontal", 1 "Vertical", 2 the time scale.
EMSCRIPTEN_KEEPALIVE float errand_page_probe(int what) {
  switch (what) {
    case 0: return engine::Input::GetAxis("Horizontal");
    case 1: return engine::Input::GetAxis("Vertical");
    case 2: return engine::Time::timeScale();
    default: return 0;
  }
}

}  // extern "C"

namespace app {

void TellPageStartFailed(const std::string& why) {
  // clang-format off
  EM_ASM({
    if (typeof window !== 'undefined' && window.ErrandPage)
      window.ErrandPage.failed(UTF8ToString($0), 'Reload the page; if it happens again, clear the data of this site');
  }, why.c_str());
  // clang-format on
}

}  // namespace app
