// Easing curves: how a tween's progress from 0 to 1 maps to the share of the change.
#pragma once

namespace engine::tween {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,  // overshoot a little past the ends
  InElastic,
  OutElastic,
  InOutElastic,  // spring past the ends
  InBounce,
  OutBounce,
  InOutBounce,
};

// The ease of a tween that was given none. Sequences play their timeline linearly
// unless told otherwise: their tweens carry their own ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased value of progress `t`; exactly 0 at t <= 0 and exactly 1 at t >= 1.
// Back and elastic curves leave [0, 1] in between.
float Evaluate(Ease ease, float t);

}  // namespace engine::tween
