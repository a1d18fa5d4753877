#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/interpolation.h"
#include "engine/core/time.h"
#include "support/engine_test_fixture.h"

namespace engine {
namespace {

// Moves its object along x at a steady speed, in the fixed steps or in the frames.
class Mover : public Behaviour {
 public:
  float speed = 10;  // metres per second
  bool inFrames = false;
  float jumpAt = -1;  // x where it teleports 100 m on

 protected:
  void FixedUpdate() override {
    if (!inFrames) Move(Time::fixedDeltaTime());
  }
  void Update() override {
    if (inFrames) Move(Time::deltaTime());
  }

 private:
  void Move(float dt) {
    Vector3 p = transform().position() + Vector3(speed * dt, 0, 0);
    if (jumpAt >= 0 && p.x >= jumpAt) {
      p.x += 100;
      jumpAt = -1;
    }
    transform().position(p);
  }
};

using InterpolationTest = testing::EngineTest;

struct Poses {
  std::vector<float> drawn, stepped;
};

Poses Drive(Mover& m, int frames, bool tracked = true) {
  if (tracked) Interpolation::Track(m.transform());
  Poses r;
  for (int i = 0; i < frames; ++i) {
    Runtime::Step(1.0f / 60);
    r.drawn.push_back(Interpolation::Drawn(m.transform()).position.x);
    r.stepped.push_back(m.transform().position().x);
  }
  return r;
}

// At 60 frames a second over steps of 1/50 s the stepped pose holds still one frame in
// six; the drawn one moves every frame by the same distance, one step behind.
TEST_F(InterpolationTest, AMoverInTheFixedStepsMovesEveryFrameOneStepBehind) {
  Mover& m = GameObject::Create("car").AddComponent<Mover>();
  const Poses r = Drive(m, 120);
  int steppedRepeats = 0;
  for (std::size_t i = 10; i < r.drawn.size(); ++i) {
    steppedRepeats += r.stepped[i] == r.stepped[i - 1];
    EXPECT_NEAR(r.drawn[i] - r.drawn[i - 1], 10.0f / 60, 1e-3f) << "frame " << i;
    EXPECT_LE(r.drawn[i], r.stepped[i]);
    EXPECT_GE(r.drawn[i], r.stepped[i] - 10 * Time::kFixedStep - 1e-4f);
  }
  EXPECT_GE(steppedRepeats, 15) << "the fault being mended: stepped poses repeat";
}

// Drawn where it is: not tracked, moved in the frames (not the steps), jumped far in one
// step, or interpolation switched off.
TEST_F(InterpolationTest, DrawnWhereItIsWhenNotSteppedMotion) {
  struct Case {
    const char* what;
    bool tracked, inFrames, enabled;
    float jumpAt;
  } cases[] = {{"untracked", false, false, true, -1},
               {"moved in Update", true, true, true, -1},
               {"off", true, false, false, -1}};
  for (const Case& c : cases) {
    Runtime::Reset();
    Interpolation::enabled(c.enabled);
    Mover& m = GameObject::Create("car").AddComponent<Mover>();
    m.inFrames = c.inFrames;
    const Poses r = Drive(m, 30, c.tracked);
    for (std::size_t i = 0; i < r.drawn.size(); ++i) EXPECT_EQ(r.drawn[i], r.stepped[i]) << c.what << " " << i;
  }
  Interpolation::enabled(true);

  Runtime::Reset();
  Mover& m = GameObject::Create("car").AddComponent<Mover>();
  m.jumpAt = 2;
  const Poses r = Drive(m, 30);
  bool jumped = false;
  for (std::size_t i = 1; i < r.drawn.size(); ++i) {
    if (r.stepped[i] < 100 || r.stepped[i - 1] > 100) continue;
    jumped = true;
    EXPECT_EQ(r.drawn[i], r.stepped[i]) << "the teleport's frame";
  }
  EXPECT_TRUE(jumped);
}

// Everything under the mover goes with it: the correction takes its present pose to the
// drawn one, and only the nearest tracked transform counts.
TEST_F(InterpolationTest, ChildrenFollowTheirMover) {
  Mover& m = GameObject::Create("car").AddComponent<Mover>();
  Transform& wheel = GameObject::Create("wheel").transform();
  wheel.SetParent(&m.transform(), false);
  wheel.localPosition({1, 0, 2});
  Drive(m, 10);
  Runtime::Step(1.0f / 60);
  Matrix4 correction;
  ASSERT_EQ(Interpolation::Mover(wheel, correction), &m.transform());
  const Vector3 drawnWheel = Vector3(correction * Vector4(wheel.position(), 1));
  EXPECT_NEAR(drawnWheel.x, Interpolation::Drawn(m.transform()).position.x + 1, 1e-4f);
  EXPECT_NEAR(drawnWheel.z, 2, 1e-4f);
  Interpolation::Untrack(m.transform());
  EXPECT_EQ(Interpolation::Mover(wheel, correction), nullptr);
}

}  // namespace
}  // namespace engine
