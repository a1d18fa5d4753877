// Frame dispatch, the singleton accessor and template instantiation.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_file.h"
#include "engine/core/time.h"
#include "game/base/singleton.h"

namespace {

using namespace engine;

// The override is there to be called: its empty body leaves the cost of dispatch as what is
// measured.
struct Empty : Behaviour {
  void Update() override {}
};

struct Spinner : Behaviour {
  float speed = 1;
  Vector3 axis{0, 1, 0};
};
// The template below finds this type and its fields by these strings, so a renamed field must
// change in both places.
ENGINE_REFLECT(Spinner) {
  type.Base<Behaviour>();
  type.Field("speed", &Spinner::speed).Field("axis", &Spinner::axis);
}

struct GamePlayController : BasicSingleton<GamePlayController> {};

// One frame (fixed step included) with 10,000 behaviours that have an empty Update.
void BM_FrameWith10kBehaviours(benchmark::State& state) {
  Runtime::Reset();
  for (int i = 0; i < 10000; ++i) GameObject::Create("b").AddComponent<Empty>();
  // An untimed first frame keeps one-off start-up work out of the figures.
  Runtime::Step(Time::kFixedStep);
  for (auto _ : state) Runtime::Step(Time::kFixedStep);
  Runtime::Reset();
}
BENCHMARK(BM_FrameWith10kBehaviours)->Unit(benchmark::kMicrosecond);

void BM_BasicSingletonInstanceAmong1000Objects(benchmark::State& state) {
  Runtime::Reset();
  for (int i = 0; i < 1000; ++i) GameObject::Create("o").AddComponent<Empty>();
  GameObject::Create("controller").AddComponent<GamePlayController>();
  // DoNotOptimize keeps the compiler from dropping a lookup whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(GamePlayController::INSTANCE());
  Runtime::Reset();
}
BENCHMARK(BM_BasicSingletonInstanceAmong1000Objects);

// The root and 49 children make the fifty objects. Values vary with the index: part 7 sits at x =
// 7, is turned by 7 about y and has speed 7.
Json FiftyObjectTemplate() {
  Json root{{"name", "root"}, {"children", Json::array()}};
  for (int i = 0; i < 49; ++i)
    root["children"].push_back(
        {{"name", "part " + std::to_string(i)},
         {"transform", {{"position", {i, 0, 0}}, {"rotation", {0, i, 0}}}},
         {"components", {{{"type", "Spinner"}, {"fields", {{"speed", i}, {"axis", {0, 1, 0}}}}}}}});
  return root;
}

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
  Runtime::Reset();
  // Parsed once, outside the loop, so JSON reading is not timed.
  const Template t = Template::FromJson("fifty", FiftyObjectTemplate());
  for (auto _ : state) {
    GameObject& go = Instantiate(t);
    // Destroying the copy is untimed, and doing it at once keeps the object count the same for
    // each iteration.
    state.PauseTiming();
    Runtime::DestroyImmediate(go);
    state.ResumeTiming();
  }
  Runtime::Reset();
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
