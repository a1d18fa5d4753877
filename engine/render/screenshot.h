// Screenshots: the whole screen as a PNG, read back after the next frame's overlay is
// drawn (so the 2D interface is in the picture), rows flipped to top-down.
//
//   Screenshot::Capture("shot.png", [](bool ok, const std::string& error) { ... });
//   Runtime::StepFrames(1);
//
// Needs a window: headless, and when the file cannot be written, the callback gets
// false and an error naming the cause, and the log gets the same line (also when
// Refusal refuses the path). The file is
// written beside its destination and renamed into place, so no half-written PNG is left.
#pragma once
#include <functional>
#include <string>

namespace engine {

class Screenshot {
 public:
  using Done = std::function<void(bool ok, const std::string& error)>;
  static void Capture(const std::string& path, Done done = {});
  // Why a picture may not be written at `path`, empty when it may: only a new name or an
  // existing regular file (a symbolic link is followed) is replaced, never a device, a
  // pipe or a folder.
  static std::string Refusal(const std::string& path);
  static bool pending();
};

}  // namespace engine
