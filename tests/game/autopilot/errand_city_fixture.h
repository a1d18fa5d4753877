// The autopilot's small city with errands: the characters', broken car's and rope's real
// templates, the HUD's three errand dialogs with their six buttons wired by name to the
// HUD as the scene wires them (each button under its dialog, so it is shown only with
// it), and each zone's house, contact and broken-car points.
#pragma once
#include <map>
#include <string>

#include "city_fixture.h"
#include "engine/core/event.h"
#include "engine/core/scene_file.h"
#include "game/city/spawner.h"
#include "game/ui/ui_manager.h"

namespace autopilot_testing {

// A zone's points, relative to the zone: the house on the pavement to the right of the
// +z lane, the contact point at the kerb beside the car, the broken car's point in the
// other lane.
struct ErrandPoints {
  engine::Vector3 house{5, 0, 0};
  engine::Vector3 contact{2.5f, 0, 0};
  engine::Vector3 badCar{-4, 0, 0};
};

class ErrandCityTest : public CityTest {
 protected:
  void SetUp() override {
    CityTest::SetUp();
    engine::Assets::root(ERRAND_ASSETS_DIR);
  }

  void BuildErrandCity(const game_testing::LevelSpec& level, const ErrandPoints& points = {},
                       const std::function<void()>& dress = {}) {
    BuildCity(level, [&] {
      game_testing::LoadCharacterTemplates(*Spawner::INSTANCE());
      WireDialogs();
      for (std::size_t i = 0; i < level.zones.size(); ++i) {
        Zone& zone = *zones[0][i];
        SystemQuest::INSTANCE()->List_Quest[i].description_quest = "errand " + std::to_string(i);
        const engine::Vector3 at = zone.transform().position();
        zone.Point_House = Point("House", at + points.house);
        zone.Point_TiepXuc = Point("Contact", at + points.contact);
        zone.Point_Create_Bad_Car = Point("BadCarPoint", at + points.badCar);
      }
      if (dress) dress();
    });
  }

  // Times each dialog button was pressed, by name.
  std::map<std::string, int> presses;
  // Runs when a dialog button is pressed, just after the HUD's own handler.
  std::function<void(const std::string&)> onPress;

 private:
  static engine::Ref<engine::Transform> Point(const std::string& name, const engine::Vector3& at) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().position(at);
    return engine::Ref<engine::Transform>(&go.transform());
  }

  engine::Ref<engine::GameObject> Dialog(const std::string& name) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.SetActive(false);
    return engine::Ref<engine::GameObject>(&go);
  }
  // A button under `dialog`, hidden until the HUD shows it, calling the HUD's handler
  // of its own name.
  engine::Ref<engine::GameObject> DialogButton(const std::string& name, const engine::Ref<engine::GameObject>& dialog) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().SetParent(&dialog->transform());
    go.SetActive(false);
    engine::Button& button = go.AddComponent<engine::Button>();
    button.onClick.AddListener([this, name] {
      ++presses[name];
      if (onPress) onPress(name);
    });
    button.onClick.AddPersistentListener(
        {engine::Ref<engine::GameObject>(&hud->gameObject()), "UIManager", name, nullptr});
    return engine::Ref<engine::GameObject>(&go);
  }

  void WireDialogs() {
    hud->Panel_Dialog_Quest_Cake = Dialog("Panel_Dialog_Quest_Cake");
    hud->Panel_Dialog_Quest_Person = Dialog("Panel_Dialog_Quest_Person");
    hud->Panel_Dialog_Quest_Car = Dialog("Panel_Dialog_Quest_Car");
    hud->Button_Get_Cake = DialogButton("Button_Nhan_Banh", hud->Panel_Dialog_Quest_Cake);
    hud->Button_Serve_Cake = DialogButton("Button_Giao_Banh", hud->Panel_Dialog_Quest_Cake);
    hud->Button_Get_Person = DialogButton("Button_Nhan_Nguoi", hud->Panel_Dialog_Quest_Person);
    hud->Button_Serve_Person = DialogButton("Button_Giao_Nguoi", hud->Panel_Dialog_Quest_Person);
    hud->Button_Get_Car = DialogButton("Button_Nhan_Xe", hud->Panel_Dialog_Quest_Car);
    hud->Button_Serve_Car = DialogButton("Button_Giao_Xe", hud->Panel_Dialog_Quest_Car);
  }
};

}  // namespace autopilot_testing
