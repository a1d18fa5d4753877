// The browser's main loop: one frame per animation frame of the page. The browser calls
// back; nothing blocks. Run unwinds main's stack and never returns, so what main holds
// stays alive for the page's life.
//
// Two console lines for the page: "scene shown: NAME" after the first frame of each
// scene, and with the setting display.frame_log = N, "frame ms: AVG (N frames)" every N
// frames: the mean wall time of a frame (update and draw) over them.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/runtime_impl.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"

namespace engine {
namespace {

[[maybe_unused]] const bool kDeclared = Settings::Declare(
    "display.frame_log", "0", "Print the mean frame time every this many frames (0: never)", Settings::Type::Int);

struct Loop {
  std::int64_t limit = 0, done = 0;
  double last = 0;
  int logEvery = 0, logged = 0;
  double logSum = 0;
  std::string shown;
};

Loop loop;

void NoteScene() {
  const std::string& name = SceneManager::GetActiveScene().name();
  if (name == loop.shown) return;
  loop.shown = name;
  std::printf("scene shown: %s\n", name.c_str());
  std::fflush(stdout);
}

void NoteFrameTime(double ms) {
  if (loop.logEvery <= 0) return;
  loop.logSum += ms;
  if (++loop.logged < loop.logEvery) return;
  std::printf("frame ms: %.2f (%d frames)\n", loop.logSum / loop.logged, loop.logged);
  std::fflush(stdout);
  loop.logged = 0;
  loop.logSum = 0;
}

}  // namespace

void Runtime::Run(std::int64_t frames) {
  impl().quit = false;
  loop = {};
  loop.limit = frames;
  loop.last = emscripten_get_now();
  loop.logEvery = Settings::GetInt("display.frame_log");
  emscripten_set_main_loop(
      [] {
        if (impl().quit || (loop.limit > 0 && loop.done >= loop.limit)) {
          emscripten_cancel_main_loop();
          return;
        }
        const double now = emscripten_get_now();
        Frame(static_cast<float>((now - loop.last) / 1000.0));
        loop.last = now;
        ++loop.done;
        NoteFrameTime(emscripten_get_now() - now);
        NoteScene();
      },
      0, 1);
}

}  // namespace engine
