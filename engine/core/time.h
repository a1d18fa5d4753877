// Frame time as the game reads it. The runtime advances it; tests drive it frame by
// frame with a manual clock (Runtime::Step).
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  // Seconds of the last frame, scaled by the time scale; inside FixedUpdate, the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime() { return kFixedStep; }
  static float timeScale();
  static void timeScale(float scale);
  // Scaled seconds since start (at the current fixed step inside FixedUpdate).
  static double time();
  static double unscaledTime();
  // Real seconds since the application started; under the manual clock, the sum of
  // the steps taken.
  static double realtimeSinceStartup();
  static std::int64_t frameCount();
  static std::int64_t fixedStepCount();
  static bool inFixedStep();
  // How far the scaled clock has gone into the next fixed step, 0 to 1 (of a step).
  static double fixedStepFraction();

  static constexpr float kFixedStep = 0.02f;
  // The longest frame the scaled clock takes in; a longer stall is slowed down.
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
  // Catch-up fixed steps in one frame at most: enough for the longest frame the clock
  // takes in, so that the clock (and a level's countdown with it) never counts time the
  // physics did not simulate, however slow the frames. Only a time scale above 1 can owe
  // more; that rest is dropped.
  static constexpr int kMaxFixedStepsPerFrame = 18;
  static_assert(kMaxFixedStepsPerFrame * kFixedStep >= kMaxDeltaTime + kFixedStep);  // with the step owed from before

 private:
  friend class Runtime;
  struct State {
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    double time = 0, fixedTime = 0, unscaledTime = 0, realtime = 0;
    double accumulator = 0;
    std::int64_t frameCount = 0, fixedStepCount = 0;
    bool inFixedStep = false;
  };
  static State& state();
};

}  // namespace engine
