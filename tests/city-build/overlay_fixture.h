// The overlay canvas as the generated gameplay scene carries it: found by name (shown or
// not), its buttons pressed as a player would.
#pragma once
#include <string>

#include "city_fixture.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "game/ui/immortal_canvas.h"

namespace city_testing {

class OverlayTest : public CityTest {
 protected:
  void SetUp() override {
    CityTest::SetUp();
    LoadGamePlay(1);
    engine::Runtime::Step(0.02f);
    canvas = ImmortalCanvas::Instance();
    ASSERT_NE(canvas, nullptr);
  }

  // The overlay's object of that name, shown or not.
  engine::GameObject& Part(const std::string& name) const {
    if (engine::GameObject* go = Under(canvas->transform(), name)) return *go;
    throw std::runtime_error("the overlay has no object named '" + name + "'");
  }
  template <class T> T& Part(const std::string& name) const {
    T* component = Part(name).GetComponent<T>();
    if (!component) throw std::runtime_error("'" + name + "' has no such component");
    return *component;
  }
  bool Shown(const std::string& name) const { return Part(name).activeInHierarchy(); }
  // A click on a shown, interactable button.
  void Press(const std::string& name) {
    auto& button = Part<engine::Button>(name);
    ASSERT_TRUE(button.gameObject().activeInHierarchy()) << name << " is not on the screen";
    ASSERT_TRUE(button.IsInteractable()) << name;
    button.onClick.Invoke();
  }
  static void Wait(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.02f) engine::Runtime::Step(0.02f);
  }

  ImmortalCanvas* canvas = nullptr;

 private:
  static engine::GameObject* Under(engine::Transform& t, const std::string& name) {
    for (engine::Transform* child : t.children()) {
      if (child->gameObject().name() == name) return &child->gameObject();
      if (engine::GameObject* found = Under(*child, name)) return found;
    }
    return nullptr;
  }
};

}  // namespace city_testing
