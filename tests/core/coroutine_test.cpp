/*
 * Drives coroutines frame by frame and checks when each kind of wait lets them go on. Behaviours
 * start them, and the tests then step the runtime by hand with chosen frame times, reading
 * progress from a log or flag the coroutine writes. The cases also cover how a coroutine ends
 * early: on request, with its object's deactivation, or by an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "support/engine_test_fixture.h"

namespace engine {
namespace {

struct Runner : Behaviour {
  std::vector<std::string> log;
  Coroutine Waits() {
    log.push_back("start@" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    log.push_back("frame@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds(1.0f);
    log.push_back("scaled@" + std::to_string(Time::frameCount()));
    co_await WaitForSecondsRealtime(0.5f);
    log.push_back("real@" + std::to_string(Time::frameCount()));
    co_await WaitForFixedUpdate();
    // Sampled at the moment of resuming, which shows that the wait ends inside a fixed step and
    // not merely in some later frame.
    log.push_back(Time::inFixedStep() ? "fixed" : "not fixed");
    // The parent goes on only when the whole child has run, so "child" is logged before "after
    // child".
    co_await Child();
    log.push_back("after child");
  }
  Coroutine Child() {
    co_await NextFrame();
    log.push_back("child");
  }
  Coroutine Forever() {
    for (;;) {
      log.push_back("tick");
      co_await NextFrame();
    }
  }
  Coroutine Throws() {
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
};

using CoroutineTest = testing::EngineTest;

TEST_F(CoroutineTest, WaitsResumeWhenTheirTimeComes) {
  Runner& r = GameObject::Create("r").AddComponent<Runner>();
  Runtime::Step(0.1f);  // frame 1
  r.StartCoroutine(r.Waits());
  // StartCoroutine runs the body at once up to its first wait, hence an entry without another
  // step.
  EXPECT_EQ(r.log, (std::vector<std::string>{"start@1"}));
  Runtime::Step(0.1f);  // frame 2: next frame
  EXPECT_EQ(r.log.back(), "frame@2");
  Runtime::StepFrames(9, 0.1f);  // 0.9 s scaled: not yet
  EXPECT_EQ(r.log.back(), "frame@2");
  Runtime::Step(0.1f);
  EXPECT_EQ(r.log.back(), "scaled@12");
  // Real seconds pass while the scaled clock stands still.
  Time::timeScale(0);
  // Frames 13 to 17 add 5 * 0.1 = 0.5 real seconds, just what the realtime wait asks for.
  Runtime::StepFrames(5, 0.1f);
  EXPECT_EQ(r.log.back(), "real@17");
  Time::timeScale(1);
  Runtime::StepFrames(3, 0.1f);
  // Entries 0 to 3 are start, frame, scaled and real, so 4 is the fixed step's.
  EXPECT_EQ(r.log[4], "fixed");
  EXPECT_EQ(r.log.back(), "after child");
}

TEST_F(CoroutineTest, StopsWithItsObjectAndOnRequest) {
  GameObject& go = GameObject::Create("r");
  Runner& r = go.AddComponent<Runner>();
  CoroutineHandle h = r.StartCoroutine(r.Forever());
  Runtime::StepFrames(2);
  // One tick at the start and one for each of the two frames.
  EXPECT_EQ(r.log.size(), 3u);
  r.StopCoroutine(h);
  Runtime::StepFrames(2);
  EXPECT_EQ(r.log.size(), 3u);
  r.StartCoroutine(r.Forever());
  go.SetActive(false);  // deactivation stops it; reactivation does not restart it
  go.SetActive(true);
  Runtime::StepFrames(2);
  // The second start added the fourth tick at once; the two frames after reactivation add none.
  EXPECT_EQ(r.log.size(), 4u);
  // Not startable on an inactive object.
  go.SetActive(false);
  Log::Capture capture;
  // A refused start returns handle 0.
  EXPECT_EQ(r.StartCoroutine(r.Forever()), 0u);
  EXPECT_EQ(capture.Count("inactive"), 1u);
}

TEST_F(CoroutineTest, ExceptionEndsOnlyThatCoroutine) {
  Runner& r = GameObject::Create("r").AddComponent<Runner>();
  Log::Capture capture;
  r.StartCoroutine(r.Throws());
  r.StartCoroutine(r.Forever());
  Runtime::StepFrames(3);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Coroutine failed: boom"));
  // The failure comes in the first of the three frames, yet the other coroutine ticks once at its
  // start and in all three.
  EXPECT_EQ(r.log.size(), 4u);
}

TEST_F(CoroutineTest, WaitsForAnAsyncOperation) {
  struct Waiter : Behaviour {
    AsyncOperation op;
    bool done = false;
    Coroutine Run() {
      co_await WaitFor(op);
      done = true;
    }
  };
  Waiter& w = GameObject::Create("w").AddComponent<Waiter>();
  w.StartCoroutine(w.Run());
  Runtime::StepFrames(3);
  EXPECT_FALSE(w.done);
  // Completing the operation is followed by a step, in which the waiting coroutine is resumed.
  w.op.Complete();
  Runtime::Step(0.016f);
  EXPECT_TRUE(w.done);
}

}  // namespace
}  // namespace engine
