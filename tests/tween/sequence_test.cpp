#include <string>
#include <vector>

#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"
#include "tween_fixture.h"

namespace engine::tween {
namespace {

using testing::ExpectNear;
using testing::TweenTest;

float Yaw(const Transform& t) { return t.eulerAngles().y; }

// A walker's route: per way point a move, a turn joined to it, then a 2 s pause.
TEST_F(TweenTest, WalkOfMovesJoinedTurnsAndPausesHitsEachPointOnTime) {
  const Vector3 points[] = {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  Transform& walker = Make("walker");
  std::vector<double> arrivals;
  Sequence walk = NewSequence();
  Vector3 previous{0, 0, 0};
  for (const Vector3& p : points) {
    walk.Append(DOMove(walker, p, 1).OnComplete([&] { arrivals.push_back(Time::time()); }));
    walk.Join(DORotateQuaternion(walker, LookRotation(p - previous), 0.25f));
    walk.AppendInterval(2);
    previous = p;
  }
  EXPECT_EQ(walk.Duration(), 9);
  struct Sample {
    float at;
    Vector3 position;
    float yaw;
  } samples[] = {
      {0.25f, {0, 0, 10 * 0.4375f}, 0},  // out-quad at a quarter: 7/16 of the leg
      {1, {0, 0, 10}, 0},
      {2.5f, {0, 0, 10}, 0},         // pausing
      {3.25f, {4.375f, 0, 10}, 90},  // turned to +x within the first quarter second
      {4, {10, 0, 10}, 90},
      {7, {10, 0, 0}, 180},
      {9, {10, 0, 0}, 180},
  };
  float now = 0;
  for (auto& s : samples) {
    Run(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    ExpectNear(walker.position(), s.position);
    EXPECT_NEAR(DeltaAngle(Yaw(walker), s.yaw), 0, 1e-3f);
  }
  EXPECT_EQ(arrivals, (std::vector<double>{1, 4, 7}));
  EXPECT_FALSE(walk.IsActive());
}

// The barrier arm: open, hold, close, looping back and forth forever; each odd pass
// plays in reverse, so the arm opens again straight after closing.
TEST_F(TweenTest, BackAndForthSequenceReversesEveryOtherPass) {
  Transform& pivot = Make("pivot");
  Sequence swing = NewSequence()
                       .Append(DOLocalRotate(pivot, {0, 0, 80}, 1))
                       .AppendInterval(2)
                       .Append(DOLocalRotate(pivot, {0, 0, 0}, 1))
                       .SetLoops(-1, LoopType::Yoyo);
  auto angle = [&] { return DeltaAngle(0, pivot.localEulerAngles().z); };
  // One pass is 4 s. Out-quad at half a swing covers 3/4 of it.
  struct Sample {
    float at, angle;
  } samples[] = {{0.5f, 60}, {1, 80}, {3, 80},    {3.5f, 20}, {4, 0},     {4.5f, 20},
                 {5, 80},    {7, 80}, {7.5f, 60}, {8, 0},     {8.5f, 60}, {12, 0}};
  float now = 0;
  for (auto& s : samples) {
    Run(s.at - now);
    now = s.at;
    EXPECT_NEAR(angle(), s.angle, 1e-2f) << "at " << s.at << " s";
  }
  EXPECT_TRUE(swing.IsActive());
}

// Loop kinds of a whole sequence: x then z, 1 s each, linear, from the origin.
TEST_F(TweenTest, SequenceLoopKinds) {
  struct Case {
    LoopType type;
    std::vector<std::pair<float, Vector3>> samples;
  } cases[] = {
      {LoopType::Restart, {{1.5f, {1, 0, 0.5f}}, {2.5f, {0.5f, 0, 0}}, {6, {1, 0, 1}}}},
      {LoopType::Yoyo, {{2.5f, {1, 0, 0.5f}}, {3.5f, {0.5f, 0, 0}}, {6, {1, 0, 1}}}},
      {LoopType::Incremental, {{2.5f, {1.5f, 0, 1}}, {3.5f, {2, 0, 1.5f}}, {6, {3, 0, 3}}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Runtime::Reset();
    Transform& t = Make("t");
    int steps = 0;
    NewSequence()
        .Append(DOMoveX(t, 1, 1).SetEase(Ease::Linear))
        .Append(DOMoveZ(t, 1, 1).SetEase(Ease::Linear))
        .SetLoops(3, c.type)
        .OnStepComplete([&] { ++steps; });
    float now = 0;
    for (auto& [at, p] : c.samples) {
      Run(at - now);
      now = at;
      SCOPED_TRACE(at);
      ExpectNear(t.position(), p);
    }
    EXPECT_EQ(steps, 3);
  }
}

TEST_F(TweenTest, SequenceEaseShapesTheWholeTimeline) {
  float v = -1;
  Sequence s = NewSequence()
                   .Append(DOVirtual::Float(0, 1, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear))
                   .Append(DOVirtual::Float(1, 3, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear))
                   .SetEase(Ease::InQuad);
  Run(0.5f);  // timeline at 0.25 s
  EXPECT_NEAR(v, 0.5f, 1e-5f);
  Run(0.25f);  // at 0.5625 s
  EXPECT_NEAR(v, 1.25f, 1e-5f);
  Run(0.25f);
  EXPECT_EQ(v, 3);
}

// Callbacks and completions fire once each, in timeline order, even when one frame
// covers the whole sequence; the sequence's own completion comes last.
TEST_F(TweenTest, SequenceCallbacksRunOnceInOrder) {
  Transform& t = Make("t");
  std::vector<std::string> calls;
  auto note = [&](const char* s) { return [&calls, s] { calls.push_back(s); }; };
  Sequence s = NewSequence();
  s.AppendCallback(note("begin"))
      .Append(DOMoveX(t, 1, 0.1f).OnComplete(note("moved")))
      .AppendCallback(note("middle"))
      .Append(DOScale(t, 2.0f, 0.1f).OnComplete(note("scaled")))
      .InsertCallback(0.05f, note("early"))
      .OnComplete(note("done"));
  Runtime::Step(0.25f);
  EXPECT_EQ(calls, (std::vector<std::string>{"begin", "early", "moved", "middle", "scaled", "done"}));
  Run(1);
  EXPECT_EQ(calls.size(), 6u);
  ExpectNear(t.localScale(), {2, 2, 2}, 0);
}

TEST_F(TweenTest, KilledSequenceCallsNothing) {
  Transform& t = Make("t");
  int calls = 0;
  auto count = [&] { ++calls; };
  Sequence s = NewSequence()
                   .Append(DOMoveX(t, 1, 1).OnComplete(count).OnUpdate(count))
                   .AppendCallback(count)
                   .Append(DOVirtual::Float(0, 1, 1, [&](float) { ++calls; }))
                   .AppendInterval(1)
                   .OnUpdate(count)
                   .OnStepComplete(count)
                   .OnComplete(count)
                   .SetLoops(3, LoopType::Yoyo);
  Run(0.5f);
  s.Kill();
  const int before = calls;
  const float x = t.position().x;
  Run(10);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(t.position().x, x);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, KillCompleteRunsTheRestOfTheSequence) {
  Transform& t = Make("t");
  std::vector<std::string> calls;
  Sequence s = NewSequence()
                   .Append(DOMoveX(t, 1, 1))
                   .AppendCallback([&] { calls.push_back("half"); })
                   .Append(DOMoveZ(t, 1, 1))
                   .OnComplete([&] { calls.push_back("done"); });
  Run(0.5f);
  s.Kill(true);
  ExpectNear(t.position(), {1, 0, 1}, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"half", "done"}));
}

// A sequence inside a sequence plays on the outer timeline.
TEST_F(TweenTest, NestedSequencePlaysOnTheOuterTimeline) {
  Transform& t = Make("t");
  Sequence inner = NewSequence()
                       .Append(DOMoveX(t, 1, 1).SetEase(Ease::Linear))
                       .Append(DOMoveX(t, 0, 1).SetEase(Ease::Linear))
                       .SetLoops(2);
  Sequence outer = NewSequence().AppendInterval(1).Append(inner).Append(DOMoveY(t, 1, 1).SetEase(Ease::Linear));
  EXPECT_EQ(outer.Duration(), 6);
  Run(1.5f);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-5f);
  Run(2);  // 3.5 s: inner's second pass, first half
  EXPECT_NEAR(t.position().x, 0.5f, 1e-5f);
  Run(2);  // 5.5 s
  ExpectNear(t.position(), {0, 0.5f, 0});
}

}  // namespace
}  // namespace engine::tween
