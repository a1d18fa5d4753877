// SIGTERM and SIGINT as a request to stop: the handler only notes the signal, and the
// main loops end their run at the next frame, so the run closes as on any other end
// (store closed, queue file written, result reported).
//
// Installed before the display opens, it also stands in for the window library's own
// handler, which would turn the signal into a quit event only while events are pumped.
#pragma once

namespace engine {

class StopSignals {
 public:
  // Installs the handlers (again, if something replaced them meanwhile).
  static void Install();
  // The signal received since the start, 0 when none.
  static int Received();
};

}  // namespace engine
