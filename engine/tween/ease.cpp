/*
 * Maps progress to eased progress. Evaluate answers both ends itself and picks a curve for what
 * lies between. Most families define only an in-curve, from which Out and InOut build the other
 * two by mirroring; bounce starts from its out-curve, and the in-out forms of back and elastic
 * have formulas of their own.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/core/reflection.h"

namespace engine::tween {

using E = Ease;
// A new ease needs an entry here and a case in Evaluate, which otherwise plays it linearly.
ENGINE_ENUM(Ease, {"Linear", E::Linear}, {"InSine", E::InSine}, {"OutSine", E::OutSine}, {"InOutSine", E::InOutSine},
            {"InQuad", E::InQuad}, {"OutQuad", E::OutQuad}, {"InOutQuad", E::InOutQuad}, {"InCubic", E::InCubic},
            {"OutCubic", E::OutCubic}, {"InOutCubic", E::InOutCubic}, {"InQuart", E::InQuart},
            {"OutQuart", E::OutQuart}, {"InOutQuart", E::InOutQuart}, {"InQuint", E::InQuint},
            {"OutQuint", E::OutQuint}, {"InOutQuint", E::InOutQuint}, {"InExpo", E::InExpo}, {"OutExpo", E::OutExpo},
            {"InOutExpo", E::InOutExpo}, {"InCirc", E::InCirc}, {"OutCirc", E::OutCirc}, {"InOutCirc", E::InOutCirc},
            {"InBack", E::InBack}, {"OutBack", E::OutBack}, {"InOutBack", E::InOutBack}, {"InElastic", E::InElastic},
            {"OutElastic", E::OutElastic}, {"InOutElastic", E::InOutElastic}, {"InBounce", E::InBounce},
            {"OutBounce", E::OutBounce}, {"InOutBounce", E::InOutBounce});

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // overshoot of the back curves, about 10 %
constexpr float kBackInOut = kBack * 1.525f;

// In-curves of the powers; the out- and in-out curves are built from the in-curve.
float Power(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
// Starts at about 0.001 rather than 0, so it relies on Evaluate answering t = 0.
float InExpo(float t) { return std::exp2(10 * t - 10); }
// Needs t within [-1, 1], or the root is of a negative number.
float InCirc(float t) { return 1 - std::sqrt(1 - t * t); }
// Dips below 0 until t is about 0.63: at t = 0.5 it gives about -0.088.
float InBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
// At t = 1 the sine is taken at -pi/2, so the curve ends on 1.
float InElastic(float t) { return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3)); }
// Four ever smaller hops, the last one landing on 1.
float OutBounce(float t) {
  // n equals d * d, so the first parabola reaches 1 at t = 1 / d. Each later offset makes its hop
  // meet the neighbours at 1 too: half a hop of 0.5 / d adds 0.25 to 0.75. Change these numbers
  // only together.
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Turns the in-curve by half a turn: for the square, t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
template <float (*In)(float)> float Out(float t) { return 1 - In(1 - t); }
// Each half is the curve at double speed and half height: for the square, 0.25 gives 0.125 and
// 0.75 gives 0.875. Both halves meet at 0.5 because In(1) is 1.
template <float (*In)(float)> float InOut(float t) { return t < 0.5f ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2; }

// Fixes the exponent at compile time, giving the one-argument form that Out and InOut take.
template <int N> float InPow(float t) { return Power(t, N); }
float InBounce(float t) { return 1 - OutBounce(1 - t); }

// The back curve in-out overshoots a little more, so that each half looks like a back.
float InOutBack(float t) {
  const float c = kBackInOut;
  if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
  const float u = 2 * t - 2;
  // At t = 0.5, u is -1 and c cancels out, so this half begins at 0.5, where the first ends.
  return (u * u * ((c + 1) * u + c) + 2) / 2;
}
float InOutElastic(float t) {
  // At t = 0.5 the angle is -pi/2 and the power is 1, so both halves meet at 0.5.
  const float c = 2 * kPi / 4.5f;
  if (t < 0.5f) return -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2;
  return std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c) / 2 + 1;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // The ends are settled before any curve runs, so rounding or a curve's small offset there cannot
  // keep a tween from landing exactly on its values.
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  switch (ease) {
    case E::Linear: return t;
    case E::InSine: return InSine(t);
    case E::OutSine: return Out<InSine>(t);
    case E::InOutSine: return InOut<InSine>(t);
    case E::InQuad: return InPow<2>(t);
    case E::OutQuad: return Out<InPow<2>>(t);
    case E::InOutQuad: return InOut<InPow<2>>(t);
    case E::InCubic: return InPow<3>(t);
    case E::OutCubic: return Out<InPow<3>>(t);
    case E::InOutCubic: return InOut<InPow<3>>(t);
    case E::InQuart: return InPow<4>(t);
    case E::OutQuart: return Out<InPow<4>>(t);
    case E::InOutQuart: return InOut<InPow<4>>(t);
    case E::InQuint: return InPow<5>(t);
    case E::OutQuint: return Out<InPow<5>>(t);
    case E::InOutQuint: return InOut<InPow<5>>(t);
    case E::InExpo: return InExpo(t);
    case E::OutExpo: return Out<InExpo>(t);
    case E::InOutExpo: return InOut<InExpo>(t);
    case E::InCirc: return InCirc(t);
    case E::OutCirc: return Out<InCirc>(t);
    case E::InOutCirc: return InOut<InCirc>(t);
    case E::InBack: return InBack(t);
    case E::OutBack: return Out<InBack>(t);
    case E::InOutBack: return InOutBack(t);
    case E::InElastic: return InElastic(t);
    case E::OutElastic: return Out<InElastic>(t);
    case E::InOutElastic: return InOutElastic(t);
    case E::InBounce: return InBounce(t);
    case E::OutBounce: return OutBounce(t);
    case E::InOutBounce: return InOut<InBounce>(t);
  }
  // Reached only by a value that matches no case above.
  return t;
}

}  // namespace engine::tween
