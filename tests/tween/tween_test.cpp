/*
 * Drives tweens with simulated frames and checks the values they write, the callbacks they fire
 * and the state their handles report. A typical test builds transforms or captured variables,
 * starts tweens on them, advances the runtime with Run or Step and then compares. Tweens, game
 * clock, time scale and scenes are runtime-wide state, so cases that share a test use fresh
 * objects, Clear or Runtime::Reset to stay apart. Many tests choose a linear ease so that expected
 * values can be worked out from elapsed time alone.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"
#include "tween_fixture.h"

namespace engine::tween {
namespace {

using testing::ExpectNear;
using testing::kFrame;
using testing::TweenTest;

// Each kind of transform tween changes what it names and nothing else.
TEST_F(TweenTest, TransformTweensChangeTheirOwnProperty) {
  // Pairs the factory of a tween with the reader of the property it drives. Reading the whole
  // vector also shows that the other axes kept their values.
  struct Case {
    const char* name;
    std::function<Tween(Transform&)> make;
    std::function<Vector3(const Transform&)> read;
    Vector3 half, end;  // linear ease, start position (1, 2, 3) under a parent at (10, 0, 0)
  } cases[] = {
      {"DOMove",
       [](Transform& t) {
         // World space: the child's local (1, 2, 3) under the parent at x = 10 is world (11, 2,
         // 3), so halfway to 13 is 12.
         return DOMove(t, {13, 2, 3}, 1);
       },
       [](const Transform& t) { return t.position(); },
       {12, 2, 3},
       {13, 2, 3}},
      {"DOLocalMove",
       [](Transform& t) {
         // Local space: x goes from 1 to 3 and passes 2, whatever the parent's position.
         return DOLocalMove(t, {3, 2, 3}, 1);
       },
       [](const Transform& t) { return t.localPosition(); },
       {2, 2, 3},
       {3, 2, 3}},
      {"DOMoveY",
       [](Transform& t) { return DOMoveY(t, 6, 1); },
       [](const Transform& t) { return t.position(); },
       {11, 4, 3},
       {11, 6, 3}},
      {"DOLocalMoveZ",
       [](Transform& t) { return DOLocalMoveZ(t, -1, 1); },
       [](const Transform& t) { return t.localPosition(); },
       {1, 2, 1},
       {1, 2, -1}},
      {"DOMoveX",
       [](Transform& t) { return DOMoveX(t, 15, 1); },
       [](const Transform& t) { return t.position(); },
       {13, 2, 3},
       {15, 2, 3}},
      {"DOScale",
       [](Transform& t) {
         // Starts from the default scale of 1, so halfway to 3 is 2 on x while y and z go from 1
         // to 1.
         return DOScale(t, {3, 1, 1}, 1);
       },
       [](const Transform& t) { return t.localScale(); },
       {2, 1, 1},
       {3, 1, 1}},
      {"DOScale uniform",
       [](Transform& t) { return DOScale(t, 0.0f, 1); },
       [](const Transform& t) { return t.localScale(); },
       {0.5f, 0.5f, 0.5f},
       {0, 0, 0}},
      {"DOScaleX",
       [](Transform& t) { return DOScaleX(t, 0.5f, 1); },
       [](const Transform& t) { return t.localScale(); },
       {0.75f, 1, 1},
       {0.5f, 1, 1}},
  };
  // The runtime isn't reset between cases. Each case makes its own parent and child, and its tween
  // has finished before the next one begins.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& parent = Make("parent", {10, 0, 0});
    Transform& t = Make("t");
    t.SetParent(&parent, false);
    t.localPosition({1, 2, 3});
    Tween tween = c.make(t).SetEase(Ease::Linear);
    Run(0.5f);
    ExpectNear(c.read(t), c.half);
    Run(0.5f);
    // Zero tolerance: the last frame has to write the end value itself, not an interpolation that
    // comes close to it.
    ExpectNear(c.read(t), c.end, 0);
    // A finished tween is no longer active, yet its handle still answers that it completed.
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(tween.IsComplete());
  }
}

// The start value is read when the delay runs out, not when the tween is made. A start of 0 would
// give 3 at half time, while the moved start of 2 gives 3.5, so the check below tells the two
// apart.
TEST_F(TweenTest, DefaultEaseAndStartReadAfterTheDelay) {
  Transform& t = Make("t");
  int completed = 0;
  double completedAt = 0;
  DOMoveX(t, 4, 1).SetDelay(0.5f).OnComplete([&] {
    ++completed;
    completedAt = Time::time();
  });
  // Still inside the half-second delay, so the tween hasn't read its start value yet.
  Run(0.25f);
  t.position({2, 0, 0});  // moved by something else before the tween starts
  // The clock now stands at 1 s, which is 0.5 s of delay and 0.5 s of movement.
  Run(0.75f);
  EXPECT_NEAR(t.position().x, 2 + 2 * 0.75f, 1e-5f);  // out-quad at half time: 3/4 of the way
  Run(1);
  EXPECT_EQ(completed, 1);
  // Delay plus duration, 0.5 + 1. Both are whole numbers of frames, so the completing frame's time
  // can be compared exactly.
  EXPECT_DOUBLE_EQ(completedAt, 1.5);
}

// A tween made inside a frame (here by a behaviour's Start) counts from the next one,
// so it ends its duration after it was made.
TEST_F(TweenTest, TweenMadeDuringAFrameEndsItsDurationLater) {
  struct Starter : Behaviour {
    // The value -1 marks "didn't happen": the ASSERT below catches a Start that didn't run, and a
    // call that didn't fire makes the difference negative.
    double made = -1, fired = -1;
    void Start() override {
      made = Time::time();
      DOVirtual::DelayedCall(
          0.25f, [this] { fired = Time::time(); }, false)
          .SetOwner(*this);
    }
  };
  // Moves the clock off zero, so that the test compares a difference between two times and not an
  // absolute one.
  Run(0.5f);
  auto& s = GameObject::Create("s").AddComponent<Starter>();
  Run(0.5f);
  ASSERT_GE(s.made, 0);
  EXPECT_DOUBLE_EQ(s.fired - s.made, 0.25);
}

TEST_F(TweenTest, LoopKinds) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<std::pair<float, float>> samples;  // (seconds, x) of a linear 0 -> 4 in 1 s
    // Steps count the ends of passes, completions the end of the whole tween. A tween with three
    // loops gives 3 and 1, and an endless one sampled at 10.25 s gives 10 and 0.
    int steps, completions;
  } cases[] = {
      {LoopType::Restart, 3, {{0.5f, 2}, {1.5f, 2}, {2.75f, 3}, {3.5f, 4}}, 3, 1},
      {LoopType::Yoyo, 3, {{0.5f, 2}, {1.25f, 3}, {1.75f, 1}, {2.5f, 2}, {3.5f, 4}}, 3, 1},
      {LoopType::Yoyo, 2, {{1.75f, 1}, {3, 0}}, 2, 1},
      {LoopType::Incremental, 3, {{0.5f, 2}, {1.5f, 6}, {2.5f, 10}, {3.5f, 12}}, 3, 1},
      {LoopType::Restart, -1, {{0.5f, 2}, {10.25f, 1}}, 10, 0},
      {LoopType::Restart, 0, {{0.5f, 2}, {1.5f, 4}}, 1, 1},  // 0 plays once
  };
  // Worked samples: on the second pass Yoyo runs back from 4, so at 1.25 s it is at 3, while
  // Incremental starts that pass at 4 and is at 6 by 1.5 s. Samples after the end check that the
  // last value holds, which is 0 for two Yoyo passes.
  for (auto& c : cases) {
    SCOPED_TRACE(EnumName(c.type) + " x" + std::to_string(c.loops));
    // Ends what the previous case left running. The endless tween's callbacks refer to counters
    // that went out of scope with their iteration, so it must not be stepped again.
    Runtime::Reset();
    Transform& t = Make("t");
    int steps = 0, completions = 0;
    DOMoveX(t, 4, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
      ++completions;
    });
    float now = 0;
    for (auto [at, x] : c.samples) {
      // Sample times count from the tween's start, so each run covers just the difference from the
      // previous sample.
      Run(at - now);
      now = at;
      EXPECT_NEAR(t.position().x, x, 1e-4f) << "at " << at << " s";
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(completions, c.completions);
  }
}

// Several passes in one long frame: each pass end is seen once, the value lands right.
TEST_F(TweenTest, LongFrameCrossesSeveralPasses) {
  // 0.3125 s over passes of 0.125 s is 2.5 passes: two pass ends and x = 4 + 4 + 2. The second
  // step reaches 0.625 s, exactly five passes.
  Transform& t = Make("t");
  int steps = 0;
  DOMoveX(t, 4, 0.125f).SetEase(Ease::Linear).SetLoops(5, LoopType::Incremental).OnStepComplete([&] { ++steps; });
  Runtime::Step(0.3125f);
  EXPECT_NEAR(t.position().x, 10, 1e-5f);  // 2.5 passes of +4
  EXPECT_EQ(steps, 2);
  Runtime::Step(0.3125f);
  // Landing exactly on the last pass end must give the exact final value, and the three remaining
  // step callbacks.
  EXPECT_NEAR(t.position().x, 20, 0);
  EXPECT_EQ(steps, 5);
}

TEST_F(TweenTest, TimeScaleZeroFreezesOnlyScaledTweensAndCalls) {
  Transform& scaled = Make("scaled");
  Transform& unscaled = Make("unscaled");
  DOMoveX(scaled, 1, 1).SetEase(Ease::Linear);
  // SetUpdate(true) puts the tween on unscaled time. The last argument of DelayedCall makes the
  // same choice for a call.
  DOMoveX(unscaled, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  bool realFired = false, scaledFired = false;
  DOVirtual::DelayedCall(
      0.5f, [&] { realFired = true; }, true);
  DOVirtual::DelayedCall(
      0.5f, [&] { scaledFired = true; }, false);
  // Set after the tweens are made, so the scale has to take effect on ones that already exist.
  Time::timeScale(0);
  Run(0.5f);
  EXPECT_EQ(scaled.position().x, 0);
  EXPECT_NEAR(unscaled.position().x, 0.5f, 1e-5f);
  EXPECT_TRUE(realFired);
  EXPECT_FALSE(scaledFired);
  Time::timeScale(1);
  // The scaled call fires and the scaled tween is halfway only after this second half second, so
  // the frozen time wasn't counted for them.
  Run(0.5f);
  EXPECT_TRUE(scaledFired);
  EXPECT_NEAR(scaled.position().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, ValueTweens) {
  Transform& t = Make("t");
  // A stand-in for a widget's alpha and anchored position, read and written through
  // functions as the user interface does.
  float alpha = 1;
  // Only y is tweened, from 50 to 250 and so 150 at half time. The setter receives the whole
  // vector, and x must come back as 100.
  Vector2 anchored{100, 50};
  Color color{1, 1, 1, 1};
  std::vector<float> counted;
  DOFade(
      t, [&] { return alpha; }, [&](float a) { alpha = a; }, 0, 1)
      .SetEase(Ease::Linear);
  DOAnchorPosY(
      t, [&] { return anchored; }, [&](Vector2 p) { anchored = p; }, 250, 1)
      .SetEase(Ease::Linear);
  To<Color>(
      t, [&] { return color; }, [&](Color c) { color = c; }, Color{0, 0.5f, 1, 0}, 1)
      .SetEase(Ease::Linear);
  // Has no getter or target: the values from 5 down to 0 go to the callback alone.
  DOVirtual::Float(5, 0, 5, [&](float v) { counted.push_back(v); }).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(alpha, 0.5f, 1e-5f);
  EXPECT_NEAR(anchored.x, 100, 0);
  EXPECT_NEAR(anchored.y, 150, 1e-4f);
  EXPECT_NEAR(color.g, 0.75f, 1e-5f);
  EXPECT_NEAR(color.a, 0.5f, 1e-5f);
  // Brings the total to 5 s, the length of the countdown. The one-second tweens ended on the way
  // and must hold their end values.
  Run(4.5f);
  EXPECT_EQ(alpha, 0);
  // Stops the test here if nothing was recorded, because back() on an empty vector is undefined.
  ASSERT_FALSE(counted.empty());
  EXPECT_EQ(counted.back(), 0);
  EXPECT_EQ(counted.size(), 5u * 64u);  // once a frame
}

TEST_F(TweenTest, KillStopsWhereItStandsAndKillCompleteJumpsToTheEnd) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  int aDone = 0, bDone = 0;
  Tween ta = DOMoveX(a, 4, 1).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
  // Loops forever, so its OnComplete can run only through Kill(true), which also has to choose an
  // end: the end value of 4.
  Tween tb = DOMoveX(b, 4, 1).SetLoops(-1).OnComplete([&] { ++bDone; });
  Run(0.5f);
  ta.Kill();
  tb.Kill(true);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_EQ(b.position().x, 4);
  EXPECT_EQ(bDone, 1);
  // Runs past the time at which the first tween would have ended, to show that it stays at 2 and
  // its callback stays silent.
  Run(1);
  EXPECT_NEAR(a.position().x, 2, 1e-5f);
  EXPECT_EQ(aDone, 0);
  // A dead handle takes every call and does nothing.
  ta.SetEase(Ease::InQuad).SetLoops(2).OnComplete([&] { ++aDone; }).Play().Kill(true);
  // A default-constructed handle refers to no tween and must accept calls just as a killed one
  // does.
  Tween empty;
  empty.Kill();
  EXPECT_FALSE(empty.IsActive());
  EXPECT_EQ(aDone, 0);
}

TEST_F(TweenTest, PauseHoldsTheClock) {
  Transform& t = Make("t");
  Tween tw = DOMoveX(t, 1, 1).SetEase(Ease::Linear);
  Run(0.25f);
  tw.Pause();
  // Longer than the 0.75 s that remain, so a clock that kept running would finish the tween here.
  Run(1);
  // Paused is a state of its own: still active, but not playing.
  EXPECT_TRUE(tw.IsActive());
  EXPECT_FALSE(tw.IsPlaying());
  EXPECT_NEAR(t.position().x, 0.25f, 1e-5f);
  tw.Play();
  // 0.25 s before the pause and 0.75 s after it make up the full duration.
  Run(0.75f);
  EXPECT_EQ(t.position().x, 1);
}

TEST_F(TweenTest, KillAllOfATargetTakesItsTweensAndThoseItOwns) {
  struct Owner : Behaviour {};
  Transform& a = Make("a");
  Transform& b = Make("b");
  Owner& owner = a.gameObject().AddComponent<Owner>();
  Tween moveA = DOMoveX(a, 1, 1);
  Tween scaleA = DOScale(a, 2.0f, 1);
  // Has no target of its own and no callback. SetOwner is what ties it to the game object, through
  // the behaviour that sits on it.
  Tween owned = DOVirtual::Float(0, 1, 1, nullptr).SetOwner(owner);
  Tween moveB = DOMoveX(b, 1, 1);
  // Counts the two tweens on the object's transform and the one owned by its behaviour. The tween
  // on the other object isn't touched.
  EXPECT_EQ(KillAll(a.gameObject()), 3);
  EXPECT_FALSE(moveA.IsActive() || scaleA.IsActive() || owned.IsActive());
  EXPECT_TRUE(moveB.IsActive());
  EXPECT_EQ(KillAll(b), 1);  // the transform itself
  EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(TweenTest, SceneUnloadClearAndResetKillTweens) {
  SceneManager::AddToBuild({"A", "", nullptr});
  SceneManager::AddToBuild({"B", "", nullptr});
  SceneManager::LoadSceneNow("A");
  Transform& inScene = Make("inScene");
  Transform& survivor = Make("survivor");
  // Takes this object out of the scene's fate, so loading B destroys the other one and leaves this
  // one with its tween.
  Runtime::DontDestroyOnLoad(survivor.gameObject());
  Tween local = DOMoveX(inScene, 1, 5);
  Tween kept = DOMoveX(survivor, 1, 5);
  // Has neither target nor owner, so a scene change gives no reason to end it. Clear and Reset are
  // what stop such a call.
  Tween free = DOVirtual::DelayedCall(
      5, [] {}, true);
  Run(0.25f);
  SceneManager::LoadSceneNow("B");
  EXPECT_FALSE(local.IsActive());
  EXPECT_TRUE(kept.IsActive());
  EXPECT_TRUE(free.IsActive());
  Run(0.25f);
  EXPECT_GT(survivor.position().x, 0);

  Clear();
  EXPECT_FALSE(kept.IsActive() || free.IsActive());
  // Clear empties the system without shutting it down: a new tween can start, and Reset then ends
  // that one too.
  Tween again = DOMoveX(survivor, 1, 5);
  Runtime::Reset();
  EXPECT_FALSE(again.IsActive());
  EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(TweenTest, MisuseIsLoggedByNameAndIgnored) {
  Transform& t = Make("t");
  struct Case {
    // The message names the call at fault and, where there is one, the kind of tween. It must be
    // logged exactly once for each mistake.
    const char* expected;
    std::function<void()> act;
  } cases[] = {
      {"DOMove was given a duration of -1",
       [&] {
         DOMove(t, {1, 1, 1}, -1);
       }},
      {"SetLoops on a DOMoveX that is already playing",
       [&] {
         Tween p = DOMoveX(t, 1, 1);
         // One frame is enough to count as playing, after which the loop count is fixed and the
         // duration stays 1.
         Run(kFrame);
         p.SetLoops(3);
         EXPECT_EQ(p.Duration(), 1);
       }},
      {"SetDelay was given -2", [&] { DOMoveX(t, 1, 1).SetDelay(-2); }},
      {"Kill on a DOMoveX inside a sequence",
       [&] {
         Tween inner = DOMoveX(t, 1, 1);
         // Once appended, the tween belongs to the sequence: Kill through its own handle is
         // refused and it stays active.
         NewSequence().Append(inner);
         inner.Kill();
         EXPECT_TRUE(inner.IsActive());
       }},
      {"Append of a tween that is already in a sequence",
       [&] {
         Tween inner = DOMoveX(t, 1, 1);
         // This first append is valid. The mistake is the next one, which would put one tween into
         // two sequences.
         NewSequence().Append(inner);
         NewSequence().Append(inner);
       }},
      {"Append of the sequence itself",
       [&] {
         Sequence s = NewSequence();
         s.Append(s);
       }},
      {"looping forever cannot be part of a sequence", [&] { NewSequence().Append(DOMoveX(t, 1, 1).SetLoops(-1)); }},
      {"AppendInterval on a sequence that is already playing",
       [&] {
         Sequence s = NewSequence().AppendInterval(1);
         Run(kFrame);
         s.AppendInterval(1);
         EXPECT_EQ(s.Duration(), 1);
       }},
  };
  for (auto& c : cases) {
    Log::Capture log;
    c.act();
    EXPECT_EQ(log.Count(c.expected), 1u) << c.expected;
    // The cases share one transform, so their leftover tweens and sequences are removed before the
    // next case.
    Clear();
  }
  // The bad duration became 0: the tween ends at once.
  DOMoveX(t, 7, -1);
  Run(kFrame);
  EXPECT_EQ(t.position().x, 7);
}

}  // namespace
}  // namespace engine::tween
