// One frame of the user interface's CPU work, headless: layout, a hit test and the draw
// list, for a HUD of 30 widgets (panels, texts with colour tags, filled bars, buttons).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

template <class T> T& Widget(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position) {
  GameObject& go = GameObject::Create(name);
  go.transform().SetParent(&parent, false);
  RectTransform& rt = go.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = anchor;
  rt.anchoredPosition = position;
  rt.sizeDelta = {120, 40};
  return go.AddComponent<T>();
}

// A HUD of 30 widgets on a 1920x1080 reference canvas; returns how many.
int Hud30Widgets() {
  Runtime::Reset();
  Canvas& canvas = GameObject::Create("HUD").AddComponent<Canvas>();
  canvas.referenceResolution = {1920, 1080};
  int widgets = 0;
  for (int panel = 0; panel < 3; ++panel) {
    Image& back = Widget<Image>(canvas.transform(), "panel", {0.5f, 0.5f}, {float(panel * 400 - 400), 0});
    back.rectTransform().sizeDelta = {360, 600};
    back.gameObject().AddComponent<CanvasGroup>().alpha = 0.9f;
    ++widgets;
    for (int row = 0; widgets < 30 && row < 9; ++row, ++widgets) {
      const Vector2 at{0, float(250 - row * 60)};
      switch (row % 3) {
        case 0: {
          Text& t = Widget<Text>(back.transform(), "label", {0.5f, 0.5f}, at);
          t.text = "Coins <color=#ffcc00>1234</color>";
          t.alignment = TextAnchor::MiddleCenter;
          break;
        }
        case 1: {
          Image& bar = Widget<Image>(back.transform(), "bar", {0.5f, 0.5f}, at);
          bar.type = ImageType::Filled;
          bar.fillMethod = row % 2 ? FillMethod::Radial360 : FillMethod::Horizontal;
          bar.fillAmount = 0.6f;
          break;
        }
        default: {
          Button& b = Widget<Button>(back.transform(), "button", {0.5f, 0.5f}, at);
          b.gameObject().AddComponent<Image>();
          break;
        }
      }
    }
  }
  Runtime::Step(1.0f / 60);
  return widgets;
}

void BM_UiFrame30Widgets(benchmark::State& state) {
  const int widgets = Hud30Widgets();
  DrawList list;
  for (auto _ : state) {
    list.clear();
    UISystem::Layout();
    benchmark::DoNotOptimize(UISystem::Raycast({960, 540}));
    UISystem::BuildDrawList(list);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["widgets"] = widgets;
  state.counters["commands"] = double(list.size());
  Runtime::Reset();
}
BENCHMARK(BM_UiFrame30Widgets)->Unit(benchmark::kMicrosecond);

// The layout pass alone: what a second pass in a frame costs.
void BM_UiLayout30Widgets(benchmark::State& state) {
  Hud30Widgets();
  for (auto _ : state) UISystem::Layout();
  Runtime::Reset();
}
BENCHMARK(BM_UiLayout30Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
