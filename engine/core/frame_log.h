// With the setting display.frame_log = N, one stdout line every N frames of the real-clock
// loop: "frame ms: AVG (N frames)", the mean wall time of Runtime's frame (update and
// draw) over them. For comparing the desktop's frame with the browser's.
#pragma once

namespace engine::FrameLog {

// Reads the setting; before the first frame.
void Start();
// One frame took `ms` of wall time.
void Frame(double ms);

}  // namespace engine::FrameLog
