// What the web page (web/page.js) calls in the game: the page going away and coming
// back, and another tab taking the game over; and what the page's tests read.
#include <emscripten.h>

#include "app/page_hooks.h"
#include "engine/core/app_focus.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/platform.h"
#include "engine/ui/rect_transform.h"
#include "game/autopilot/autopilot.h"

namespace {
// A point in screen pixels from the bottom left, as a fraction of the screen from the
// top left (the page's own way round): 0 x, 1 y.
float FromTopLeft(const engine::Vector2& p, int axis) {
  if (axis == 0) return p.x / static_cast<float>(engine::Display::width());
  return 1 - p.y / static_cast<float>(engine::Display::height());
}
}  // namespace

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

// For the page's tests, what a publishing autopilot (--autoplay-style touch) wants: 0 the
// count of its decisions, 1 steering, 2 throttle (-1, 0 or 1), 3 the count of its taps,
// 4 and 5 the last tap's point as a fraction of the screen from the top left.
EMSCRIPTEN_KEEPALIVE float errand_page_autopilot(int what) {
  const Autopilot::Published& p = Autopilot::published();
  switch (what) {
    case 0: return static_cast<float>(p.decisions);
    case 1: return p.steer;
    case 2: return p.throttle;
    case 3: return static_cast<float>(p.presses);
    case 4: return FromTopLeft(p.pressAt, 0);
    case 5: return FromTopLeft(p.pressAt, 1);
    default: return 0;
  }
}

// For the page's tests, where the driving controls are: `which` 0 the stick, 1 to 4 the
// pedals' left, right, brake and gas; `what` 0 to 3 its left, top, width and height as
// fractions of the screen from the top left. -1 when it is not shown.
EMSCRIPTEN_KEEPALIVE float errand_page_control(int which, int what) {
  static const char* const names[] = {"Joystick", "Pad_Left", "Pad_Right", "Pad_Brake", "Pad_Gas"};
  if (which < 0 || which > 4 || what < 0 || what > 3) return -1;
  engine::GameObject* object = engine::GameObject::Find(names[which]);
  auto* rect = object && object->activeInHierarchy() ? object->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return -1;
  engine::Vector3 c[4];
  rect->GetWorldCorners(c);  // lower left, upper left, upper right, lower right
  const float left = FromTopLeft(engine::Vector2(c[1]), 0), top = FromTopLeft(engine::Vector2(c[1]), 1);
  switch (what) {
    case 0: return left;
    case 1: return top;
    case 2: return FromTopLeft(engine::Vector2(c[2]), 0) - left;
    default: return FromTopLeft(engine::Vector2(c[0]), 1) - top;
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
