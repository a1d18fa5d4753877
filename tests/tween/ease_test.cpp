#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/reflection.h"
#include "engine/tween/ease.h"

namespace engine::tween {
namespace {

constexpr Ease kAll[] = {Ease::Linear,     Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InQuad,
                         Ease::OutQuad,    Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic,
                         Ease::InQuart,    Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,   Ease::OutQuint,
                         Ease::InOutQuint, Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo, Ease::InCirc,
                         Ease::OutCirc,    Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack,
                         Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
                         Ease::InOutBounce};

std::string Name(Ease e) { return EnumName(e); }

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndHasNoJumps) {
  for (Ease e : kAll) {
    SCOPED_TRACE(Name(e));
    EXPECT_EQ(Evaluate(e, 0), 0.0f);
    EXPECT_EQ(Evaluate(e, 1), 1.0f);
    // Continuous: small steps of t make small steps of the value (elastic swings
    // fastest, the exponential curves start and end with a step of 2^-10).
    float prev = 0;
    for (int i = 1; i <= 1000; ++i) {
      const float v = Evaluate(e, i / 1000.0f);
      EXPECT_LT(std::abs(v - prev), 0.05f) << "at t = " << i / 1000.0f;
      prev = v;
    }
  }
}

// Each out-curve is its in-curve turned about the middle, and each in-out curve is
// symmetric about the middle; a slip in one formula or one half breaks one of these.
TEST(EaseTest, OutMirrorsInAndInOutPassesTheMiddle) {
  for (std::size_t i = 1; i < std::size(kAll); i += 3) {
    const Ease in = kAll[i], out = kAll[i + 1], inOut = kAll[i + 2];
    SCOPED_TRACE(Name(in));
    for (float t : {0.1f, 0.25f, 0.4f, 0.6f, 0.9f}) {
      EXPECT_NEAR(Evaluate(out, t), 1 - Evaluate(in, 1 - t), 1e-5f) << t;
      EXPECT_NEAR(Evaluate(inOut, t) + Evaluate(inOut, 1 - t), 1, 1e-5f) << t;
    }
    EXPECT_NEAR(Evaluate(inOut, 0.5f), 0.5f, 1e-5f);
  }
}

TEST(EaseTest, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},      {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutSine, 0.5f, 0.70711f}, {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutBounce, 1 / 2.75f, 1}, {Ease::InExpo, 0.5f, 0.03125f},
  };
  for (auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << Name(c.ease);
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  // Back curves overshoot: out-back passes beyond 1 before settling.
  EXPECT_GT(Evaluate(Ease::OutBack, 0.6f), 1.0f);
  EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0.0f);
}

}  // namespace
}  // namespace engine::tween
