// The desktop's main loop: frames back to back on the real clock.
#include <chrono>

#include "engine/core/frame_log.h"
#include "engine/core/runtime.h"
#include "engine/core/runtime_impl.h"
#include "engine/core/scene_shown.h"
#include "engine/core/stop_signals.h"

namespace engine {

// The quit flag is cleared on entry, so one left over from earlier does not end this run.
void Runtime::Run(std::int64_t frames, std::function<void()> then) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  impl().quit = false;
  FrameLog::Start();
  for (std::int64_t n = 0; !impl().quit && !StopSignals::Received() && (frames == 0 || n < frames); ++n) {
    const auto now = Clock::now();
    // Measured from frame start to frame start, so it also covers the logging after Frame; the
    // first step is close to zero.
    const float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    Frame(dt);
    FrameLog::Frame(std::chrono::duration<double, std::milli>(Clock::now() - now).count());
    NoteSceneShown();
  }
  if (then) then();
}

}  // namespace engine
