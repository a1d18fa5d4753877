// One frame of 10,000 running tweens: the time of Runtime::Step with nothing else in
// the scene but the tweened objects. Target: under 1 ms a frame.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/value_tweens.h"

namespace {

using namespace engine;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60;

// Moves of 10,000 objects, back and forth for ever.
void BM_FrameOfTransformMoves(benchmark::State& state) {
  Runtime::Reset();
  for (int i = 0; i < kTweens; ++i) {
    Transform& t = GameObject::Create("o").transform();
    tween::DOMove(t, {static_cast<float>(i), 1, 2}, 1.5f).SetLoops(-1, tween::LoopType::Yoyo);
  }
  Runtime::Step(kFrame);  // every tween started
  for (auto _ : state) Runtime::Step(kFrame);
  state.counters["tweens"] = static_cast<double>(tween::ActiveCount());
  Runtime::Reset();
}
BENCHMARK(BM_FrameOfTransformMoves)->Unit(benchmark::kMicrosecond);

// The same frame and objects without tweens: what the runtime itself takes.
void BM_FrameWithoutTweens(benchmark::State& state) {
  Runtime::Reset();
  for (int i = 0; i < kTweens; ++i) GameObject::Create("o");
  for (auto _ : state) Runtime::Step(kFrame);
  Runtime::Reset();
}
BENCHMARK(BM_FrameWithoutTweens)->Unit(benchmark::kMicrosecond);

// Value tweens with an update callback each, the kind a user interface runs.
void BM_FrameOfValueTweens(benchmark::State& state) {
  Runtime::Reset();
  static float sink[kTweens];
  for (int i = 0; i < kTweens; ++i) tween::DOVirtual::Float(0, 1, 2, [i](float v) { sink[i] = v; }).SetLoops(-1);
  Runtime::Step(kFrame);
  for (auto _ : state) Runtime::Step(kFrame);
  benchmark::DoNotOptimize(sink);
  state.counters["tweens"] = static_cast<double>(tween::ActiveCount());
  Runtime::Reset();
}
BENCHMARK(BM_FrameOfValueTweens)->Unit(benchmark::kMicrosecond);

// Sequences of a move, a joined turn and a pause, as the walkers run them.
void BM_FrameOfSequences(benchmark::State& state) {
  Runtime::Reset();
  for (int i = 0; i < kTweens; ++i) {
    Transform& t = GameObject::Create("o").transform();
    tween::NewSequence()
        .Append(tween::DOMove(t, {1, 0, static_cast<float>(i)}, 1))
        .Join(tween::DORotate(t, {0, 90, 0}, 0.25f))
        .AppendInterval(0.5f)
        .SetLoops(-1, tween::LoopType::Yoyo);
  }
  Runtime::Step(kFrame);
  for (auto _ : state) Runtime::Step(kFrame);
  state.counters["tweens"] = static_cast<double>(tween::ActiveCount());
  Runtime::Reset();
}
BENCHMARK(BM_FrameOfSequences)->Unit(benchmark::kMicrosecond);

}  // namespace
