#include "engine/render/impl/pixel_ratio.h"

#include <algorithm>
#include <cmath>

namespace engine::render_impl {

PixelRatio::PixelRatio(double device) {
  const double d = std::isfinite(device) && device > 0 ? device : 1.0;
  ceiling_ = ratio_ = std::min(d, kMax);
  floor_ = std::min(ratio_, kMin);
  frames_.reserve(kWindow);
}

bool PixelRatio::Frame(double ms) {
  if (!std::isfinite(ms) || ms < 0) return false;
  frames_.push_back(ms);
  if (static_cast<int>(frames_.size()) < kWindow) return false;
  // The median: a few stalls (a level loading, a tab coming back) do not sway it.
  std::nth_element(frames_.begin(), frames_.begin() + kWindow / 2, frames_.end());
  const double median = frames_[kWindow / 2];
  frames_.clear();
  const double was = ratio_;
  if (median > kSlowMs && ratio_ > floor_) {
    if (raised_) ceiling_ = ratio_ - kStep;
    ratio_ = std::max(floor_, ratio_ - kStep);
    raised_ = false;
  } else {
    const double up = std::min(ceiling_, ratio_ + kStep);
    // The pixel fill grows with the square of the ratio.
    if (up > ratio_ && median * (up / ratio_) * (up / ratio_) < kFastMs) {
      ratio_ = up;
      raised_ = true;
    }
  }
  return ratio_ != was;
}

}  // namespace engine::render_impl
