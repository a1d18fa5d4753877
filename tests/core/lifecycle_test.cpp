/*
 * Pins the order and timing of a frame: behaviour callbacks, stage systems, fixed steps,
 * activation and delayed destruction. The tests drive frames by hand through Runtime::Step and
 * compare what happened with exact expectations. Probe and the stage systems append to one shared
 * vector, so a test that reads it clears it first and again between phases. The clock tests
 * compare differences in the step count and the scaled time, not absolute values.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "support/engine_test_fixture.h"

namespace engine {
namespace {

std::vector<std::string> calls;

class Probe : public Behaviour {
 public:
  // On an active object AddComponent runs Awake and OnEnable before it returns, so a label set on
  // its result is too late for them. On an inactive object both are put off, and the new label is
  // in place in time.
  std::string label = "p";
  void Awake() override { calls.push_back(label + ".Awake"); }
  void OnEnable() override { calls.push_back(label + ".OnEnable"); }
  void Start() override { calls.push_back(label + ".Start"); }
  void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
  void Update() override { calls.push_back(label + ".Update"); }
  void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};

using LifecycleTest = testing::EngineTest;

TEST_F(LifecycleTest, OneFrameRunsTheCallsInOrder) {
  calls.clear();
  GameObject& go = GameObject::Create("a");
  go.AddComponent<Probe>();
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  calls.clear();
  // One whole fixed step makes exactly one FixedUpdate due; Start comes before it.
  Runtime::Step(Time::kFixedStep);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
  calls.clear();
  Runtime::Destroy(go);
  EXPECT_TRUE(calls.empty()) << "destroy waits for the end of the frame";
  // A frame of zero seconds still runs Update and LateUpdate but owes no fixed step, so
  // FixedUpdate is absent from the list below.
  Runtime::Step(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(LifecycleTest, SystemsOfEveryStageRunOnceAFrameInOrder) {
  // Systems persist across resets: they record only while this test listens.
  static bool listening = false;
  const std::pair<Stage, const char*> stages[] = {{Stage::Physics, "Physics"},      {Stage::PreUpdate, "PreUpdate"},
                                                  {Stage::Update, "Update"},        {Stage::LateUpdate, "LateUpdate"},
                                                  {Stage::Render, "Render"},        {Stage::Present, "Present"},
                                                  {Stage::EndOfFrame, "EndOfFrame"}};
  for (const auto& [stage, name] : stages) {
    const std::string key = std::string("lifecycle-test.") + name;
    // Keeps a repeated run of this test in one process from adding the same system again.
    if (!Runtime::HasSystem(key))
      Runtime::AddSystem(stage, key, [label = std::string(name)] {
        // The flag is static, so the lambda needs no capture of it and may outlive the test body.
        if (listening) calls.push_back(label);
      });
  }
  calls.clear();
  listening = true;
  Runtime::Step(Time::kFixedStep);
  listening = false;
  EXPECT_EQ(calls, (std::vector<std::string>{"Physics", "PreUpdate", "Update", "LateUpdate", "Render", "Present",
                                             "EndOfFrame"}));
}

TEST_F(LifecycleTest, AStallRunsAtMostTheCatchUpStepsAndDropsTheRest) {
  const auto stepsOf = [](float seconds) {
    const std::int64_t before = Time::fixedStepCount();
    Runtime::Step(seconds);
    return Time::fixedStepCount() - before;
  };
  // A long stall at four times the speed owes more than the catch-up limit of steps.
  Time::timeScale(4);
  EXPECT_EQ(stepsOf(1.0f), Time::kMaxFixedStepsPerFrame);
  // What was left owed is forgotten: the next frames do not keep catching up.
  Time::timeScale(1);
  EXPECT_EQ(stepsOf(Time::kFixedStep), 1);
  EXPECT_EQ(stepsOf(Time::kFixedStep), 1);
}

TEST_F(LifecycleTest, TheClockNeverRunsAheadOfTheFixedSteps) {
  // Frames from a phone drawing 4 frames a second to a stall of seconds: the scaled clock
  // (a level's countdown) counts only what the physics simulated, within one step.
  for (const float frame : {0.05f, 0.25f, Time::kMaxDeltaTime, 2.0f}) {
    SCOPED_TRACE(frame);
    const double time0 = Time::time();
    const std::int64_t steps0 = Time::fixedStepCount();
    Runtime::StepFrames(10, frame);
    const double simulated = double(Time::fixedStepCount() - steps0) * Time::kFixedStep;
    // Up to one step of time can be left owed between frames, hence the tolerance of a whole step;
    // the 1e-4 covers rounding.
    EXPECT_NEAR(Time::time() - time0, simulated, Time::kFixedStep + 1e-4);
    // A frame counts for at most kMaxDeltaTime, so ten frames of 2 s move the clock no further
    // than 10 * kMaxDeltaTime.
    EXPECT_NEAR(Time::time() - time0, 10 * std::min(frame, Time::kMaxDeltaTime), 1e-3);
  }
}

TEST_F(LifecycleTest, InactiveObjectIsSetUpOnlyWhenFirstActivated) {
  calls.clear();
  GameObject& parent = GameObject::Create("parent");
  GameObject& child = GameObject::Create("child");
  child.transform().SetParent(&parent.transform());
  parent.SetActive(false);
  child.AddComponent<Probe>().label = "c";
  Runtime::StepFrames(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
  parent.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  EXPECT_NE(FindObjectOfType<Probe>(), nullptr);
  calls.clear();
  parent.SetActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
  // The parent's switch changes only what the child inherits; the child's own flag stays set,
  // which is why activating the parent again is enough to bring it back.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
}

TEST_F(LifecycleTest, RefReadsEmptyOnceDestroyed) {
  GameObject& go = GameObject::Create("a");
  Ref<GameObject> ref(&go);
  Ref<Probe> probe(&go.AddComponent<Probe>());
  Runtime::Destroy(go, 1.0f);
  // 30 frames are 0.5 s, short of the 1 s delay; the 40 after them bring the total to about 1.17
  // s, past it.
  Runtime::StepFrames(30, 1.0f / 60);
  EXPECT_TRUE(ref);
  Runtime::StepFrames(40, 1.0f / 60);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probe);
}

}  // namespace
}  // namespace engine
