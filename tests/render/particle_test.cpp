/*
 * Drives particle systems with fixed 0.1 s steps and compares live counts and playing state with
 * values worked out from burst, rate, lifetime and cycle. A helper configures each system while
 * its object is inactive, so that activation starts it with the final settings. Direction and
 * colour are checked on the particles themselves.
 */
#include <gtest/gtest.h>

#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

namespace engine {
namespace {

class ParticleTest : public testing::EngineTest {
 protected:
  // Activation itself emits the burst: a caller can read the full count straight after this
  // returns, before a step has run.
  ParticleSystem& Make(bool looping, int burst, float rate) {
    GameObject& g = GameObject::Create("Sparks");
    g.SetActive(false);
    auto& ps = g.AddComponent<ParticleSystem>();
    ps.looping = looping;
    ps.burstCount = burst;
    ps.rateOverTime = rate;
    ps.duration = 1;
    ps.startLifetime = 0.5f;
    g.SetActive(true);
    return ps;
  }
};

TEST_F(ParticleTest, EmissionFollowsBurstRateAndCycle) {
  struct Case {
    const char* what;
    bool looping;
    int burst;
    float rate;
    float seconds;
    int expectAlive;
    bool expectPlaying;
  };
  // Lifetime 0.5 s, cycle 1 s, steps of 0.1 s.
  const Case cases[] = {
      {"burst only, at start", false, 30, 0, 0.0f, 30, true},
      {"burst dies out within its cycle", false, 30, 0, 0.6f, 0, true},
      {"one-shot ends after its cycle", false, 30, 0, 1.1f, 0, false},
      {"looping burst comes back each cycle", true, 30, 0, 1.05f, 30, true},
      {"steady rate keeps lifetime x rate alive", true, 0, 20, 2.0f, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSystem& ps = Make(c.looping, c.burst, c.rate);
    // The slack stops float drift from adding a step. 0.6 s takes six steps; 1.05 s takes eleven,
    // which carries the looping case just past its second burst.
    for (float t = 0; t + 1e-4f < c.seconds; t += 0.1f) Runtime::Step(0.1f);
    // At a steady 20 per second and 0.5 s of life, 10 are alive. The tolerance of 2 covers births
    // and deaths that fall on a step's edge.
    EXPECT_NEAR(ps.particleCount(), c.expectAlive, 2);
    EXPECT_EQ(ps.isPlaying(), c.expectPlaying);
    Runtime::DestroyImmediate(ps.gameObject());
  }
}

TEST_F(ParticleTest, StopLetsParticlesRunOutAndReactivationRestarts) {
  ParticleSystem& ps = Make(true, 25, 0);
  ASSERT_EQ(ps.particleCount(), 25);
  ps.Stop();
  EXPECT_FALSE(ps.isEmitting());
  Runtime::Step(0.1f);
  EXPECT_EQ(ps.particleCount(), 25);  // still flying
  // With the step above this makes 0.7 s, past the 0.5 s lifetime.
  for (int i = 0; i < 6; ++i) Runtime::Step(0.1f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());

  ps.gameObject().SetActive(false);
  ps.gameObject().SetActive(true);
  EXPECT_TRUE(ps.isEmitting());
  EXPECT_EQ(ps.particleCount(), 25);
  ps.gameObject().SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleTest, ParticlesLeaveAlongUpWithinTheConeAndFade) {
  ParticleSystem& ps = Make(false, 200, 0);
  // Throws away the burst emitted on activation, which left before the rotation and cone angle
  // below were set.
  ps.Clear();
  ps.transform().eulerAngles({90, 0, 0});  // up now points along +z
  ps.coneAngle = 30;
  ps.maxParticles = 50;
  ps.Emit(200);
  ASSERT_EQ(ps.particleCount(), 50);
  for (const auto& p : ps.particles())
    EXPECT_GE(glm::dot(glm::normalize(p.velocity), Vector3(0, 0, 1)), std::cos(glm::radians(30.0f)) - 1e-4f);
  // 0.25 of 0.5 s is halfway through life, so each channel, alpha included, is the mean of start
  // and end.
  ParticleSystem::Particle half{{}, {}, 0.25f, 0.5f};
  ps.startColor = {1, 0, 0, 1};
  ps.endColor = {0, 0, 1, 0};
  EXPECT_EQ(ps.ColorAt(half), (Color{0.5f, 0, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace engine
