// How many drawing-buffer pixels the browser's canvas gets per CSS pixel: the device's
// ratio, at most kMax (a phone's 3 is more than the eye can use, and the pixel fill sets
// the frame time), stepped down while frames are slow and back up while they are fast,
// never below kMin, so the HUD's text stays sharp. A ratio stepped up to that then proved
// slow is not tried again: stepping up and down would flicker. Internal.
#pragma once
#include <vector>

namespace engine::render_impl {

class PixelRatio {
 public:
  static constexpr double kMax = 2.0;
  static constexpr double kMin = 1.5;
  static constexpr double kStep = 0.25;
  static constexpr int kWindow = 60;       // frames judged together
  static constexpr double kSlowMs = 40.0;  // a median frame above this is slow
  static constexpr double kFastMs = 28.0;  // ... and one whose cost one step up stays below this is fast

  explicit PixelRatio(double device);
  double ratio() const { return ratio_; }
  // One frame presented `ms` after the one before; true when the ratio changed.
  bool Frame(double ms);

 private:
  double ratio_, ceiling_, floor_;
  bool raised_ = false;  // the ratio now was reached by a step up
  std::vector<double> frames_;
};

}  // namespace engine::render_impl
