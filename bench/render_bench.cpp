// One frame of a 500-object street (boxes, cars, trees, a mini-map camera): CPU time
// headless, and wall time in a 1280x720 window under whatever GL is there (Mesa's software
// GL in CI: run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1). The window case is skipped
// when no display can be opened. Counters report draw calls per frame.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/models.h"
#include "engine/render/platform.h"
#include "engine/render/renderer.h"

namespace {

using namespace engine;

void BuildScene(int objects) {
  Runtime::Reset();
  GameObject& camObj = GameObject::Create("Camera");
  camObj.transform().position({0, 12, -20});
  camObj.transform().eulerAngles({25, 0, 0});
  camObj.AddComponent<Camera>().cullingMask.value &= ~(1u << 8);
  GameObject& mapObj = GameObject::Create("MiniMap");
  mapObj.transform().position({0, 80, 40});
  mapObj.transform().eulerAngles({90, 0, 0});
  auto& map = mapObj.AddComponent<Camera>();
  map.rect = {0.75f, 0, 0.25f, 0.25f};
  map.depth = 1;
  map.orthographic = true;
  map.orthographicSize = 60;
  GameObject::Create("Sun").AddComponent<Light>().transform().eulerAngles({50, -30, 0});
  const Model car = models::Car({0.8f, 0.1f, 0.1f, 1}), tree = models::Tree();
  for (int i = 0; i < objects; ++i) {
    GameObject& g = GameObject::Create("Thing");
    g.transform().position({static_cast<float>(i % 25) * 4 - 50, 0, static_cast<float>(i / 25) * 6});
    g.transform().eulerAngles({0, static_cast<float>(i * 37 % 360), 0});
    auto& r = g.AddComponent<MeshRenderer>();
    switch (i % 4) {
      case 0:
        r.size = {2, 3, 2};
        r.material.color = {0.8f, 0.7f, 0.6f, 1};
        break;
      case 1: r.model = car; break;
      case 2: r.model = tree; break;
      default:
        r.mesh = PrimitiveType::Cylinder;
        r.size = {1, 2, 1};
        break;
    }
  }
  for (int i = 0; i < 20; ++i) {  // mini-map markers
    GameObject& g = GameObject::Create("Marker");
    g.layer(8);
    g.transform().position({static_cast<float>(i) * 5 - 50, 1, static_cast<float>(i) * 6});
    g.AddComponent<MeshRenderer>().mesh = PrimitiveType::Sphere;
  }
}

void Frames(benchmark::State& state) {
  Runtime::StepFrames(3);  // uploads meshes before timing
  for (auto _ : state) Runtime::Step(1.0f / 60);
  state.counters["draw_calls"] = Renderer::stats().drawCalls;
  state.counters["culled"] = Renderer::stats().culled;
}

void BM_FrameHeadless(benchmark::State& state) {
  Display::Init({});
  BuildScene(static_cast<int>(state.range(0)));
  Frames(state);
  Runtime::Reset();
  Display::Shutdown();
}
BENCHMARK(BM_FrameHeadless)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_FrameWindow1280x720(benchmark::State& state) {
  DisplayOptions o;
  o.mode = DisplayMode::Window;
  o.vsync = false;
  try {
    Display::Init(o);
  } catch (const DisplayError& e) {
    state.SkipWithError((std::string("no display: ") + e.what()).c_str());
    for (auto _ : state) {
    }
    return;
  }
  BuildScene(static_cast<int>(state.range(0)));
  Frames(state);
  Runtime::Reset();
  Display::Shutdown();
}
BENCHMARK(BM_FrameWindow1280x720)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
