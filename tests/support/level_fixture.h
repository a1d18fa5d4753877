// A small gameplay scene built in code: a car, the HUD, the overlay, a few level objects
// with their zones and quests, and the gameplay controller, set up in that order. Every
// test gets its own store in a temporary directory.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_file.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/city/spawner.h"
#include "game/quest/system_quest.h"
#include "game/quest/zone.h"
#include "game/session/gameplay_controller.h"
#include "game/session/level_controller.h"
#include "game/session/manager_object_gameplay.h"
#include "game/ui/immortal_canvas.h"
#include "game/ui/ui_manager.h"
#include "game/vehicle/input_manager.h"
#include "support/prefs_fixture.h"

namespace game_testing {

// One zone of a level: where it stands, its rotation about y and its heading rule.
struct ZoneSpec {
  engine::Vector3 position{0, 0, 0};
  float angleY = 0;
  ModeArrowDirection mode = ModeArrowDirection::foward;
  // Used for all four of the zone's deltas, so a zone built here has equal deltas on its left,
  // right, top and bottom.
  float halfExtent = 5;
};

// Plain data that BuildLevel turns into game objects. Zones and quests are separate lists, each
// walked by its own index, and nothing here makes their lengths agree.
struct LevelSpec {
  std::string name;
  std::vector<ZoneSpec> zones;
  std::vector<QUESTMODE> quests;
  // Copied to the level's Const_Time_Finish_Level.
  float timeLimit = 120;
  engine::Vector3 start{0, 0, 0};
  bool activeInScene = false;  // designer mode: the scene's own active level object
};

inline engine::Text& NewText(const std::string& name) {
  return engine::GameObject::Create(name).AddComponent<engine::Text>();
}

// The city's characters as the scene gives them to the spawner: the people, the broken
// car and the ropes, read from the game's templates.
inline void LoadCharacterTemplates(Spawner& s) {
  // Build gives the spawner only its green arrow, so a test that needs these characters has to
  // call this itself.
  s.Template_Person_Cake = engine::Template::Load("person_cake");
  s.Template_Person_Taxi = engine::Template::Load("person_taxi");
  s.Template_Bad_Car = engine::Template::Load("bad_car");
  s.Template_Day_1 = engine::Template::Load("rope_day_1");
  s.Template_Day_2 = engine::Template::Load("rope_day_2");
  s.Template_Day_3 = engine::Template::Load("rope_day_3");
  s.Template_People_Walking = engine::Template::Load("people_walking");
}

// Build makes the scene from a list of LevelSpec and keeps plain pointers to its parts,
// StartQuestStep sets the game going and PlaceCar moves the car. The controller's events are
// counted in wins, defeats, losses and starts, which a test can compare after stepping the
// runtime.
class LevelTest : public engine::testing::PrefsTest {
 protected:
  // A clean runtime and an empty store, for the next case of a table.
  void Fresh() {
    FreshStore();
    // The lists are emptied because BuildLevel appends to them; otherwise the next case would find
    // the old levels at the front. The single pointers, such as car and hud, are replaced only by
    // the next Build, so don't use them in between.
    levelObjects.clear();
    zones.clear();
    wins = defeats = losses = starts = 0;
  }

  // Two levels of two road-race zones each, unless the test says otherwise.
  static std::vector<LevelSpec> DefaultLevels() {
    std::vector<LevelSpec> levels;
    // Level_1 starts the car at z = -10 and Level_2 at z = -20, so the start position tells the
    // levels apart. Both have one zone at (0, 0, 100) and one at (100, 0, 0) turned by 90 degrees.
    for (int i = 1; i <= 2; ++i)
      levels.push_back({"Level_" + std::to_string(i),
                        {{{0, 0, 100}}, {{100, 0, 0}, 90}},
                        {QUESTMODE::roadrace, QUESTMODE::roadrace},
                        120,
                        {0, 0, -10 * static_cast<float>(i)}});
    return levels;
  }

  // Builds the scene; `configure` sees the controller before it is set up.
  void Build(std::vector<LevelSpec> levels = DefaultLevels(), bool tester = false,
             const std::function<void(GamePlayController&)>& configure = {}) {
    // The car comes first because the manager's reference is made from its transform.
    car = &engine::GameObject::Create("Car");
    engine::GameObject& managerObject = Inactive("Manager");
    managerObject.AddComponent<ManagerObjectGameplay>().Car_Transform =
        engine::Ref<engine::Transform>(&car->transform());
    managerObject.SetActive(true);

    BuildHud();
    BuildOverlay();

    engine::GameObject& spawnerObject = Inactive("Spawner");
    spawnerObject.AddComponent<Spawner>().arrowGreenTemplate =
        engine::Template::FromJson("arrow_green", {{"name", "ArrowGreen"}});
    spawnerObject.SetActive(true);

    engine::GameObject& controllerObject = Inactive("GamePlayController");
    // Set before the levels are built, since BuildLevel adds each level to this controller's list.
    // The controller's object stays inactive until the levels are in and `configure` has run.
    controller = &controllerObject.AddComponent<GamePlayController>();
    controller->IS_TESTER = tester;
    controller->arrowTemplate = engine::Template::FromJson("arrow", {{"name", "Arrow"}});
    controller->targetTemplate = engine::Template::FromJson("target", {{"name", "Target"}});
    barrier = &engine::GameObject::Create("Barrier");
    barrierSafe = &engine::GameObject::Create("BarrierSafe");
    controller->Barrie_Car_Station = engine::Ref<engine::Transform>(&barrier->transform());
    controller->Barrie_Car_Station_BoxCollider_Safe = engine::Ref<engine::GameObject>(barrierSafe);
    // Winning and being defeated also stop the game play, while losing is only counted. The
    // listeners hold `this`, so they must not fire after the fixture is gone.
    controller->Event_Game_Win.AddListener([this] {
      ++wins;
      controller->GamePlay_Stop();
    });
    controller->Event_Game_Defeat.AddListener([this] {
      ++defeats;
      controller->GamePlay_Stop();
    });
    controller->Event_Game_Lose.AddListener([this] { ++losses; });
    controller->Event_Game_Start.AddListener([this] { ++starts; });

    for (const LevelSpec& spec : levels) BuildLevel(spec);
    // Calling an empty std::function throws, so the default is skipped.
    if (configure) configure(*controller);
    controllerObject.SetActive(true);
  }

  // Switches the driver on and starts the quest step, as the scene's start wiring does.
  void StartQuestStep() {
    // Needs a finished Build, as controller is null until then.
    controller->GamePlay_UnStop();
    controller->Gameplay_Start_Update();
  }

  // Puts the car at `position` facing `heading` degrees (atan2(z, x)).
  void PlaceCar(const engine::Vector3& position, float heading) {
    car->transform().position(position);
    // Heading 0 faces along +x, (1, 0, 0), and heading 90 along +z, (0, 0, 1).
    const float r = glm::radians(heading);
    car->transform().forward({std::cos(r), 0, std::sin(r)});
  }

  std::string Text(const engine::Ref<engine::Text>& label) const { return label ? label->text : "<none>"; }

  // Build fills these pointers and they are null before it. The fixture never deletes what they
  // point to.
  GamePlayController* controller = nullptr;
  engine::GameObject* car = nullptr;
  engine::GameObject* barrier = nullptr;
  engine::GameObject* barrierSafe = nullptr;
  UIManager* hud = nullptr;
  ImmortalCanvas* overlay = nullptr;
  std::vector<engine::GameObject*> levelObjects;
  // Runs in step with levelObjects: zones[i][j] is zone j of the level at levelObjects[i].
  std::vector<std::vector<Zone*>> zones;
  int wins = 0, defeats = 0, losses = 0, starts = 0;

 private:
  // Lets a component be added and given its references before its object is switched on; the
  // caller does the switching once the fields are set.
  static engine::GameObject& Inactive(const std::string& name) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.SetActive(false);
    return go;
  }
  static engine::Ref<engine::GameObject> Panel(const std::string& name, bool active = false) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.SetActive(active);
    return engine::Ref<engine::GameObject>(&go);
  }

  void BuildHud() {
    engine::GameObject& hudObject = Inactive("HUD");
    hud = &hudObject.AddComponent<UIManager>();
    hud->Text_Coin = engine::Ref<engine::Text>(&NewText("Text_Coin"));
    hud->Text_Time_Finish = engine::Ref<engine::Text>(&NewText("Text_Time_Finish"));
    hud->WinCoinText = engine::Ref<engine::Text>(&NewText("WinCoinText"));
    hud->Fill_Time_GO = Panel("Fill_Time_GO");
    hud->Fill_Amount_Time =
        engine::Ref<engine::Image>(&engine::GameObject::Create("Fill").AddComponent<engine::Image>());
    hud->Panel_Notify_Wrong_Arrow_Direction = Panel("Notify");
    hud->Text_Notify_Wrong_Arrow_Direction = engine::Ref<engine::Text>(&NewText("Text_Notify"));
    // The one HUD panel that starts active; the others start hidden.
    hud->x2Button = Panel("x2Button", true);
    hud->panel_Win = Panel("panel_Win");
    // The group is added through the panel's reference, so panel_Win has to be assigned first.
    hud->panel_Win_Canvas_Group =
        engine::Ref<engine::CanvasGroup>(&hud->panel_Win->AddComponent<engine::CanvasGroup>());
    hudObject.SetActive(true);
  }

  void BuildOverlay() {
    engine::GameObject& overlayObject = Inactive("ImmortalCanvas");
    overlay = &overlayObject.AddComponent<ImmortalCanvas>();
    overlay->daily_Reward_Root = Panel("daily_Reward_Root");
    overlay->daily_Reward_Panel = Panel("daily_Reward_Panel");
    overlay->luckySpin = Panel("luckySpin");
    overlay->overlay = Panel("overlay");
    overlay->coin_Info = Panel("coin_Info");
    overlay->coinText = engine::Ref<engine::Text>(&NewText("coinText"));
    overlay->textInfo = engine::Ref<engine::Text>(&NewText("Text_Info"));
    // Switched on last, when the panels and labels above are in place.
    overlayObject.SetActive(true);
  }

  void BuildLevel(const LevelSpec& spec) {
    // The level stays inactive while its parts are added, and after that too unless the spec asks
    // for an active one.
    engine::GameObject& level = Inactive(spec.name);
    engine::GameObject& start = engine::GameObject::Create(spec.name + "/Start");
    start.transform().SetParent(&level.transform());
    start.transform().position(spec.start);
    auto& layout = level.AddComponent<LevelController>();
    layout.Point_Start_Of_CAR = engine::Ref<engine::Transform>(&start.transform());
    std::vector<Zone*> levelZones;
    for (std::size_t i = 0; i < spec.zones.size(); ++i) {
      const ZoneSpec& z = spec.zones[i];
      engine::GameObject& zoneObject = engine::GameObject::Create(spec.name + "/Zone" + std::to_string(i));
      zoneObject.transform().SetParent(&level.transform());
      zoneObject.transform().position(z.position);
      zoneObject.transform().localEulerAngles({0, z.angleY, 0});
      Zone& zone = zoneObject.AddComponent<Zone>();
      zone.delta_X_Left = zone.delta_X_Right = zone.delta_Z_Bottom = zone.delta_Z_Top = z.halfExtent;
      zone.arrowDirectionOnLocationStat.Mode = z.mode;
      // The controller's layout and levelZones get the zones in the same order, so an index into
      // the spec finds the same zone in both.
      layout.List_Zone_In_City.emplace_back(&zone);
      levelZones.push_back(&zone);
    }
    auto& quests = level.AddComponent<SystemQuest>();
    quests.Const_Time_Finish_Level = spec.timeLimit;
    for (std::size_t i = 0; i < spec.quests.size(); ++i) {
      QUEST q;
      // Ids count from 0 in list order, and the text follows them: the first quest of Level_1
      // reads "Level_1 quest 0".
      q.id_quest = static_cast<int>(i);
      q.Quest_Mode = spec.quests[i];
      q.description_Content = spec.name + " quest " + std::to_string(i);
      quests.List_Quest.push_back(q);
    }
    // Done after the zones and quests are in, so an active level is never switched on half built.
    if (spec.activeInScene) level.SetActive(true);
    // Levels are appended in the order of the specs, so index 0 here, in levelObjects and in zones
    // is the first spec.
    controller->List_Level.emplace_back(&level);
    levelObjects.push_back(&level);
    zones.push_back(levelZones);
  }
};

}  // namespace game_testing
