// The browser's main loop: one frame per animation frame of the page. The browser calls
// back; nothing blocks. Run unwinds main's stack and never returns, so what main holds
// stays alive for the page's life.
//
// For the page: "scene shown: NAME" on stdout after the first frame of each scene; and
// the frame log (frame_log.h).
#include <emscripten.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/frame_log.h"
#include "engine/core/runtime.h"
#include "engine/core/runtime_impl.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

struct Loop {
  std::int64_t limit = 0, done = 0;
  double last = 0;
  std::string shown;
  std::function<void()> then;
};

Loop loop;

void NoteScene() {
  const std::string& name = SceneManager::GetActiveScene().name();
  if (name == loop.shown) return;
  loop.shown = name;
  std::printf("scene shown: %s\n", name.c_str());
  std::fflush(stdout);
}

}  // namespace

void Runtime::Run(std::int64_t frames, std::function<void()> then) {
  impl().quit = false;
  loop = {};
  loop.limit = frames;
  loop.then = std::move(then);
  loop.last = emscripten_get_now();
  FrameLog::Start();
  emscripten_set_main_loop(
      [] {
        if (impl().quit || (loop.limit > 0 && loop.done >= loop.limit)) {
          emscripten_cancel_main_loop();
          if (auto then = std::move(loop.then)) then();
          return;
        }
        const double now = emscripten_get_now();
        Frame(static_cast<float>((now - loop.last) / 1000.0));
        loop.last = now;
        ++loop.done;
        FrameLog::Frame(emscripten_get_now() - now);
        NoteScene();
      },
      0, 1);
}

}  // namespace engine
