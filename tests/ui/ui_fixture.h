// A canvas on the headless 1280x720 screen and helpers to add elements and drive the
// primary pointer.
#pragma once
#include <string>
#include <type_traits>

#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::testing {

class UITest : public EngineTest {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    Canvas& c = GameObject::Create(name).AddComponent<Canvas>();
    c.uiScaleMode = CanvasScaleMode::ConstantPixelSize;  // one canvas unit per pixel
    c.sortingOrder = sortingOrder;
    return c;
  }
  // An element under `parent` with its rectangle centred at `center` (pixels).
  template <class T> T& Add(Transform& parent, const std::string& name, Vector2 center, Vector2 size) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = center;
    rt.sizeDelta = size;
    if constexpr (std::is_same_v<T, RectTransform>)
      return rt;
    else
      return go.AddComponent<T>();
  }
  void Press(Vector2 at) {
    Input::SimulateMousePosition(at);
    Input::SimulateMouseButton(0, true);
    Runtime::Step(kFrame);
  }
  void MoveTo(Vector2 at) {
    Input::SimulateMousePosition(at);
    Runtime::Step(kFrame);
  }
  void Release() {
    Input::SimulateMouseButton(0, false);
    Runtime::Step(kFrame);
  }
  void Click(Vector2 at) {
    Press(at);
    Release();
  }
};

}  // namespace engine::testing
