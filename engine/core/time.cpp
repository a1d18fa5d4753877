/*
 * Answers from one shared State that Runtime, as a friend, can write; inside a fixed step,
 * deltaTime() and time() switch to the fixed step's values.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

Time::State& Time::state() {
  static State s;
  return s;
}
float Time::deltaTime() { return state().inFixedStep ? kFixedStep : state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::timeScale() { return state().timeScale; }
void Time::timeScale(float scale) { state().timeScale = std::max(0.0f, scale); }
double Time::time() { return state().inFixedStep ? state().fixedTime : state().time; }
double Time::unscaledTime() { return state().unscaledTime; }
double Time::realtimeSinceStartup() { return state().realtime; }
std::int64_t Time::frameCount() { return state().frameCount; }
std::int64_t Time::fixedStepCount() { return state().fixedStepCount; }
bool Time::inFixedStep() { return state().inFixedStep; }
// About 0.005 s accumulated gives 0.25; the clamp keeps the answer at 1 when more than one step is
// owed.
double Time::fixedStepFraction() { return std::clamp(state().accumulator / kFixedStep, 0.0, 1.0); }

}  // namespace engine
