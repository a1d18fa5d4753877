// The application's focus as the platform reports it: the window losing and regaining
// it, or a phone's app going to the background and back. Headless runs keep focus.
// Main thread only.
#pragma once
#include <functional>

namespace engine {

class AppFocus {
 public:
  static bool has();
  // Called with the new focus at each change (not for a repeated report). Returns an id
  // for removal; Runtime::Reset drops every listener and gives the focus back.
  static int AddListener(std::function<void(bool focused)> listener);
  static void RemoveListener(int id);
  // For the platform layer: the focus now.
  static void Report(bool focused);
};

}  // namespace engine
