// The gameplay HUD as the scene file keeps it: a one-level world is built with the HUD,
// saved, loaded back into a fresh scene and played: every reference is set, the wiring
// survives, and the level's start, ends, revive, notice and the overlay's closes (also
// on the next level, under a new HUD) work through it.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/platform.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/ui/hud_quest_line.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/ads/ads_manager.h"
#include "game/city/people_walking.h"
#include "game/city/spawner.h"
#include "game/economy/daily_reward.h"
#include "game/economy/day_reward.h"
#include "game/economy/local_date_text.h"
#include "game/quest/arrow_direction_quest.h"
#include "game/quest/panel_mission.h"
#include "game/quest/slot_quest_content.h"
#include "game/quest/system_quest.h"
#include "game/quest/zone.h"
#include "game/session/boss_city.h"
#include "game/session/gameplay_controller.h"
#include "game/session/level_controller.h"
#include "game/session/manager_object_gameplay.h"
#include "game/ui/immortal_canvas.h"
#include "game/ui/panel_reviail.h"
#include "game/ui/ui_manager.h"
#include "game/vehicle/camera_follow.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_health.h"
#include "game/vehicle/health_bar_world.h"
#include "game/vehicle/input_manager.h"
#include "tools/city-build/build_scene.h"
#include "tools/city-build/description.h"
#include "tools/city-build/hud.h"
#include "tools/city-build/hud_layout.h"
#include "sdk/ads/mediation.h"
#include "support/prefs_fixture.h"
#include "support/scene_search.h"

namespace {

using engine::GameObject;

const engine::Vector3 kZone{0, 0, 100};  // the level's one road race: stop here facing +z
// Neither the car's start nor inside the zone, so a car found here after a revive must have been
// moved by it.
const engine::Vector3 kSafePoint{50, 0, 50};

class HudTest : public engine::testing::PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    std::filesystem::create_directories(dir_ / "assets" / "templates");
    // The templates the scene names: the HUD's quest line and the level's markers.
    std::filesystem::copy_file(std::filesystem::path(ERRAND_ASSETS_DIR) / "templates" / "slot_quest_content.json",
                               dir_ / "assets" / "templates" / "slot_quest_content.json");
    // These markers need nothing but a name, since the tests only require that the templates can
    // be loaded.
    for (const char* name : {"arrow", "target", "arrow_green"}) Write(name, {{"name", name}});
    // Must be set before BuildWorld, which loads its templates by bare name.
    engine::Assets::root(dir_ / "assets");
  }
  // A clean runtime and an empty store, for the next case of a table.
  void Fresh() {
    // The template files written by SetUp stay on disk and are used again; only the asset root has
    // to be pointed at them once more.
    FreshStore();
    engine::Assets::root(dir_ / "assets");
  }

  // The world as the city builder makes it: an inactive root whose children are the
  // scene's objects, the driver joining last.
  GameObject& BuildWorld(float timeLimit) {
    GameObject& world = GameObject::Create("World");
    world.SetActive(false);
    GameObject& camera = Child(world, "Main Camera");
    camera.tag("MainCamera");
    camera.transform().position({0, 30, -30});
    camera.transform().LookAt({0, 0, 20}, engine::vec3::up);
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<CameraFollow>();
    GameObject& car = Child(world, "Car");
    car.AddComponent<CarController2>();
    car.AddComponent<CarHealth>();
    Child(world, "Manager").AddComponent<ManagerObjectGameplay>().Car_Transform =
        engine::Ref<engine::Transform>(&car.transform());
    Child(world, "Spawner").AddComponent<Spawner>().arrowGreenTemplate = engine::Template::Load("arrow_green");
    GameObject& city = Child(world, "BossCity");
    city.AddComponent<BossCity>().Point_Safe = engine::Ref<engine::Transform>(&Child(city, "Safe").transform());
    city.transform().Find("Safe")->position({-50, 0, -50});  // the city-wide point a revive no longer takes

    GameObject& level = Child(world, "Level_1");
    level.SetActive(false);
    auto& layout = level.AddComponent<LevelController>();
    layout.Point_Start_Of_CAR = engine::Ref<engine::Transform>(&Child(level, "Start").transform());
    layout.Point_Safe = engine::Ref<engine::Transform>(&Child(level, "Safe").transform());
    level.transform().Find("Safe")->position(kSafePoint);  // a revive without streets goes here
    GameObject& zoneObject = Child(level, "Zone0");
    zoneObject.transform().position(kZone);
    Zone& zone = zoneObject.AddComponent<Zone>();
    zone.delta_X_Left = zone.delta_X_Right = zone.delta_Z_Bottom = zone.delta_Z_Top = 5;
    zone.arrowDirectionOnLocationStat.Mode = ModeArrowDirection::foward;
    layout.List_Zone_In_City.emplace_back(&zone);
    auto& quests = level.AddComponent<SystemQuest>();
    quests.Const_Time_Finish_Level = timeLimit;
    QUEST quest;
    quest.Quest_Mode = QUESTMODE::roadrace;
    quest.description_Content = "Drive to the bakery";
    quests.List_Quest.push_back(quest);

    GameObject& aside = GameObject::Create("Aside");
    aside.SetActive(false);
    GameObject& driver = Child(aside, "GamePlayController");
    auto& controller = driver.AddComponent<GamePlayController>();
    controller.List_Level.emplace_back(&level);
    controller.arrowTemplate = engine::Template::Load("arrow");
    controller.targetTemplate = engine::Template::Load("target");
    city_build::BuildHud(world, controller);
    driver.transform().SetParent(&world.transform(), false);
    engine::Runtime::DestroyImmediate(aside);
    return world;
  }

  // Saves the built world as the scene file of the build's "GamePlay", drops it and
  // plays the file.
  void SaveAndPlay(GameObject& world) {
    // The caller's reference to the world, and anything taken from inside it, is invalid once this
    // method has run.
    const std::filesystem::path file = dir_ / "GamePlay.json";
    std::ofstream(file) << city_build::SceneJson(world, "GamePlay").dump(1);
    engine::Runtime::DestroyImmediate(world);
    // Clearing the list first leaves one "GamePlay" entry, however many cases of a table have been
    // played before.
    engine::SceneManager::ClearBuild();
    engine::SceneManager::AddToBuild({"GamePlay", file.string(), {}});
    engine::SceneManager::LoadSceneNow("GamePlay");
    // One frame runs before FindPlayed looks for the driver and the HUD, so that the loaded
    // objects have had their first update.
    engine::Runtime::Step(0.02f);
    FindPlayed();
  }
  // The driver and the HUD of the scene playing now.
  void FindPlayed() {
    // Has to be called again after each scene load, such as the next level or a restart, because
    // both pointers would otherwise still refer to the scene that was replaced.
    controller = engine::FindObjectOfType<GamePlayController>();
    ASSERT_NE(controller, nullptr);
    hud = UIManager::INSTANCE.get();
    ASSERT_NE(hud, nullptr);
  }

  // The default of 120 seconds is much longer than any test using it plays, so the clock cannot
  // end the level by accident.
  void BuildAndPlay(float timeLimit = 120) { SaveAndPlay(BuildWorld(timeLimit)); }

  // The day's gift already taken and the next one a month away: a win opens the wheel.
  static void NoDayDue() {
    engine::Prefs::SetInt(DayReward::KEY_INDEX_CURRENT_DAY, 2);
    // 86400 * 30 seconds is thirty days, far enough ahead that the gift cannot fall due while a
    // test runs, even across midnight.
    engine::Prefs::SetString(DailyReward::KEY_DATE_OF_TOMORROW, Local_Date_Text(std::time(nullptr) + 86400 * 30));
  }

  // Presses the named button as the autopilot does: found by name, its binding invoked.
  void Press(const std::string& name) {
    // The checks before the call hold the test to what a player could do: a hidden or disabled
    // button fails here, although invoking its event directly would still work.
    GameObject* go = Named(name);
    ASSERT_NE(go, nullptr) << name;
    ASSERT_TRUE(go->activeInHierarchy()) << name << " is not on the screen";
    auto* button = go->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->IsInteractable()) << name;
    button->onClick.Invoke();
  }
  void Start() {
    Press("Button_Start_Mission");
    // The frame after the press lets the driver and the HUD update once before a test looks at
    // them.
    engine::Runtime::Step(0.02f);
  }

  // The heading is in degrees, counted from +x towards +z: 90 gives (0, 0, 1), the way the zone
  // accepts, and -90 gives (0, 0, -1), the opposite way. The car is set down directly, without
  // driving there.
  void PlaceCar(const engine::Vector3& position, float heading) {
    engine::Transform& car = *ManagerObjectGameplay::Get_Transform_Car();
    car.position(position);
    const float r = glm::radians(heading);
    car.forward({std::cos(r), 0, std::sin(r)});
  }

  // The object of that name in the played scenes, shown or not.
  static GameObject* Named(const std::string& name) { return engine::testing::FindPlayed(name); }
  static bool Shown(const std::string& name) { return engine::testing::ShownPlayed(name); }

  // Both point into the scene that was playing at the last FindPlayed, and the fixture does not
  // own them.
  GamePlayController* controller = nullptr;
  UIManager* hud = nullptr;

 private:
  static GameObject& Child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetParent(&parent.transform(), false);
    return go;
  }
  void Write(const std::string& name, const engine::Json& json) {
    // The directory must already exist, because a file stream does not create one; SetUp makes it
    // first.
    std::ofstream(dir_ / "assets" / "templates" / (name + ".json")) << json.dump();
  }
};

// Every reference field of a component, by name, that reads as empty.
std::vector<std::string> EmptyReferences(const engine::Component& c) {
  // Goes through the type registry instead of a written list, so a field registered later is
  // covered without a change here. A field counts as empty when the value it would save is JSON
  // null. The const_cast only satisfies the signature of fromComponent; the fields are read, not
  // changed.
  std::vector<std::string> empty;
  engine::SaveContext context;
  const engine::TypeInfo* type = engine::TypeRegistry::Of(c);
  for (const engine::FieldInfo& field : type->fields)
    if (field.write(type->fromComponent(const_cast<engine::Component*>(&c)), context).is_null())
      empty.push_back(type->name + "." + field.name);
  return empty;
}

// Looks at the loaded scene, not the built one, so it catches references lost in saving as well as
// those the builder left unset.
TEST_F(HudTest, EveryReferenceOfTheScreenLayerIsSetInTheLoadedScene) {
  BuildAndPlay();
  ASSERT_TRUE(controller->Mission_Panel);
  ASSERT_NE(Named("Panel_Reviail"), nullptr);
  const engine::Component* components[] = {
      hud,
      controller->Mission_Panel->GetComponent<PanelMission>(),
      Named("Panel_Reviail")->GetComponent<PanelReviail>(),
      ImmortalCanvas::Instance(),
      ArrowDirectionQuest::INSTANCE(),
      Named("Health_Bar")->GetComponent<HealthBarWorld>(),
      Named("Car")->GetComponent<CarHealth>(),
  };
  // Empty fields are gathered over all components and compared once, so a single failure names
  // every missing one as "Type.field".
  std::vector<std::string> empty;
  for (const engine::Component* c : components) {
    ASSERT_NE(c, nullptr);
    for (const std::string& field : EmptyReferences(*c)) empty.push_back(field);
  }
  EXPECT_EQ(empty, std::vector<std::string>{});
  EXPECT_EQ(ArrowDirectionQuest::INSTANCE()->Cm_Main.get(), engine::Camera::main());
  // The driver places the bar and moves the camera.
  EXPECT_EQ(controller->healthBarWorld.get(), Named("Health_Bar")->GetComponent<HealthBarWorld>());
  EXPECT_EQ(controller->cameraFollow.get(), Named("Main Camera")->GetComponent<CameraFollow>());
  // The comparison above would also hold if both sides were null, so this line rules that out.
  EXPECT_NE(controller->cameraFollow.get(), nullptr);
  EXPECT_EQ(Named("ImmortalCanvas")->scene(), &engine::Runtime::persistentScene()) << "the overlay outlives the scene";
}

// What each button does is its persistent listeners; the autopilot finds it by name.
using Bindings = std::vector<std::string>;
Bindings BindingsOf(const engine::Event& e) {
  Bindings out;
  for (const auto& l : e.persistentListeners())
    out.push_back((l.target ? l.target->name() : "<none>") + ":" + l.component + "." + l.method +
                  (l.argument.is_null() ? "" : "(" + l.argument.dump() + ")"));
  return out;
}

TEST_F(HudTest, TheSceneFileKeepsEveryBindingAndEachButtonIsNamedAfterItsOperation) {
  GameObject& world = BuildWorld(120);
  std::map<std::string, Bindings> before;  // button or event -> its listeners
  for (auto* button : world.GetComponentsInChildren<engine::Button>(true))
    before[button->name()] = BindingsOf(button->onClick);  // names repeat only with equal bindings
  GamePlayController& built = *world.GetComponentInChildren<GamePlayController>(true);
  const std::pair<const char*, engine::Event GamePlayController::*> events[] = {
      {"Event_Game_Win", &GamePlayController::Event_Game_Win},
      {"Event_Game_Lose", &GamePlayController::Event_Game_Lose},
      {"Event_Game_Defeat", &GamePlayController::Event_Game_Defeat},
      {"Event_Game_Start", &GamePlayController::Event_Game_Start},
      {"Event_Game_Reviail", &GamePlayController::Event_Game_Reviail}};
  for (const auto& [name, event] : events) before[name] = BindingsOf(built.*event);
  SaveAndPlay(world);

  std::map<std::string, Bindings> after;
  std::vector<engine::Button*> buttons;
  for (engine::Scene* scene : {&engine::SceneManager::GetActiveScene(), &engine::Runtime::persistentScene()})
    for (GameObject* root : scene->GetRootGameObjects())
      for (auto* button : root->GetComponentsInChildren<engine::Button>(true))
        after[button->name()] = BindingsOf(button->onClick);
  for (const auto& [name, event] : events) after[name] = BindingsOf(controller->*event);
  EXPECT_EQ(after, before);

  struct Case {
    const char* button;
    const char* operation;  // the operation it calls, or component.operation
  } cases[] = {
      {"Button_Reviail", "Button_Reviail"},
      {"Button_Win", "Button_Win"},
      {"Button_Home_In_Panel_Win", "Button_Home_In_Panel_Win"},
      {"Button_Next_Level", "Button_Next_Level"},
      {"Button_Replay", "Button_Replay"},
      {"Button_Home_In_Panel_Lose", "Button_Home_In_Panel_Lose"},
      {"ButtonX2Coin", "ButtonX2Coin"},
      {"Button_Start_Mission", "Gameplay_Start_Update"},
      {"Button_No_Thanks", "SetActive"},
      {"Button_Hide_Lucky_Spin", "ImmortalCanvas.HideLuckySpin"},
      {"Button_Close_Daily_Reward", "DailyReward.Button_Close"},
      {"Button_Nhan_Banh", "UIManager.Button_Nhan_Banh"},
      {"Button_Giao_Banh", "UIManager.Button_Giao_Banh"},
      {"Button_Nhan_Nguoi", "UIManager.Button_Nhan_Nguoi"},
      {"Button_Giao_Nguoi", "UIManager.Button_Giao_Nguoi"},
      {"Button_Nhan_Xe", "UIManager.Button_Nhan_Xe"},
      {"Button_Giao_Xe", "UIManager.Button_Giao_Xe"},
      {"Button_Heart", "UIManager.Button_Heart"},
      {"Button_Shield", "UIManager.Button_Shield"},
      {"Button_Clock", "UIManager.Button_Clock"},
      {"Button_X2Coin", "UIManager.Button_X2Coin"},
      {"Button_Claim_Daily_Reward", "DailyReward."},
      {"Button_Claim_Daily_Reward_Main", "DailyReward.Button_Claim_Daily_Reward_Main"},
      {"Button_X2Claim_Daily_Reward_Main", "DailyReward.Button_X2Claim_Daily_Reward_Main"},
      {"Button_Coin_Spin", "LuckySpin.OnButtonCoinSpin"},
      {"Button_Free_Spin", "LuckySpin.OnButtonFreeSpin"},
      {"Button_Claim_Spin_Reward", "LuckySpin.OnClaimReward"},
      {"Button_X2_Spin_Reward", "LuckySpin.OnX2Reward"},
      {"Button_Pause", "PanelPause.Button_Pause_Game"},
      {"Button_Resume", "PanelPause.Button_Resume"},
      {"Button_Restart", "PanelPause.Button_Restart"},
      {"Button_Home", "PanelPause.Button_Home"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(after.count(c.button));
    const Bindings& b = after[c.button];
    // "target:Component.method(argument)": the operation follows the target or the component.
    EXPECT_TRUE(std::any_of(b.begin(), b.end(), [&](const std::string& s) {
      const std::size_t at = s.find(c.operation);
      return at != std::string::npos && at > 0 && (s[at - 1] == '.' || s[at - 1] == ':');
    })) << testing::PrintToString(b);
  }
  EXPECT_EQ(after.size(), std::size(cases) + std::size(events)) << "a button without a row here";
}

// The level waits behind the mission panel: until its button is pressed the driver is disabled and
// the driving controls are hidden.
TEST_F(HudTest, TheMissionPanelStatesTheLevelAndItsButtonStartsTheDriverAndTheClock) {
  BuildAndPlay(90);
  EXPECT_TRUE(Shown("Panel_Mission"));
  EXPECT_FALSE(controller->enabled()) << "the driver waits for the button";
  auto* panel = controller->Mission_Panel->GetComponent<PanelMission>();
  EXPECT_EQ(panel->text_Time_Finish->text, "1:30");
  // One line for each errand of the level, and BuildWorld gives it one.
  ASSERT_EQ(panel->Transform_Content_Slot_Mission->childCount(), 1u);
  auto* line = panel->Transform_Content_Slot_Mission->GetChild(0)->gameObject().GetComponent<SlotQuestContent>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Text_Content->text, "Drive to the bakery");
  EXPECT_FALSE(Shown("Joystick"));

  Start();
  EXPECT_FALSE(Shown("Panel_Mission"));
  EXPECT_TRUE(controller->enabled());
  EXPECT_TRUE(controller->IS_START_UPDATE_GAME);
  EXPECT_TRUE(Shown("Joystick"));
  EXPECT_TRUE(Shown("Hint_Drive"));
  // The frame inside Start leaves 89.98 seconds; these three draw 89.98, 89.73 and 89.48, which
  // all read 01:29.
  engine::Runtime::StepFrames(3, 0.25f);  // each frame draws the clock, then counts it down
  EXPECT_EQ(hud->Text_Time_Finish->text, "01:29") << "the clock runs from the first frame";

  // The pressed mouse button stands in for a touch, which is what sets IS_STARTED_GAME.
  engine::Input::SimulateMouseButton(0, true);
  engine::Runtime::Step(0.02f);
  EXPECT_TRUE(controller->IS_STARTED_GAME);
  EXPECT_FALSE(Shown("Hint_Drive")) << "the first touch takes the hint away";
}

TEST_F(HudTest, TheFirstKeyPushTakesTheDriveHintAwayWithoutATouch) {
  BuildAndPlay(90);
  Start();
  // 0.6 seconds without input, to show that time alone does not remove the hint.
  engine::Runtime::StepFrames(30, 0.02f);
  EXPECT_TRUE(Shown("Hint_Drive")) << "standing still, the hint stays";
  engine::Input::SetAxisOverride("Vertical", 1);
  engine::Runtime::Step(0.02f);
  // An override holds until it is cleared, so it is taken back as soon as the one frame has used
  // it.
  engine::Input::ClearAxisOverride("Vertical");
  EXPECT_FALSE(Shown("Hint_Drive"));
  EXPECT_FALSE(controller->IS_STARTED_GAME) << "a key is not the first touch";
}

// Brings about each of the three ends and checks that its event fires once, that its panel alone
// is open, and that the driver and the joystick are off.
TEST_F(HudTest, EachEndShowsItsPanelOnceAndStopsTheDriver) {
  enum class End { Win, Lose, Defeat };
  struct Case {
    End end;
    const char* panel;
    engine::Event GamePlayController::*event;
  } cases[] = {{End::Win, "Panel_Win", &GamePlayController::Event_Game_Win},
               {End::Lose, "Panel_Reviail", &GamePlayController::Event_Game_Lose},
               {End::Defeat, "Panel_Defeat", &GamePlayController::Event_Game_Defeat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    Fresh();
    // Only the defeat gets a one-second limit; with 120 seconds the clock cannot interfere with
    // the other two ends.
    BuildAndPlay(c.end == End::Defeat ? 1.0f : 120.0f);
    Start();
    // A count instead of a flag, so that an end raised again on a later frame is noticed.
    int ends = 0;
    (controller->*c.event).AddListener([&] { ++ends; });
    switch (c.end) {
      case End::Win: PlaceCar(kZone, 90); break;
      // Damage far beyond the car's health, so one hit is enough.
      case End::Lose: Named("Car")->GetComponent<CarHealth>()->Take_Damge_Normal(1e6f); break;
      case End::Defeat: break;
    }
    // Two seconds in all: enough for the one-second hold in the zone and for the one-second limit
    // to run out, yet shorter than the five-second revive countdown.
    engine::Runtime::StepFrames(8, 0.25f);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_FALSE(controller->enabled());
    EXPECT_FALSE(Shown("Joystick"));
    // Panel_Lose is in the list though no case opens it: a loss first offers the revive, and the
    // loss panel comes only after that is refused.
    for (const char* other : {"Panel_Win", "Panel_Reviail", "Panel_Defeat", "Panel_Lose"})
      if (std::string(other) != c.panel) {
        EXPECT_FALSE(Shown(other)) << other;
      }
  }
}

TEST_F(HudTest, AfterAWinTheWheelsCloseButtonHandsBackToTheWinPanel) {
  // Set before the scene loads; with a gift due, the win would not open the wheel this test is
  // about.
  NoDayDue();
  BuildAndPlay();
  Start();
  PlaceCar(kZone, 90);
  engine::Runtime::StepFrames(12, 0.25f);  // the one-second hold, then the win panel alone
  ASSERT_TRUE(Shown("Panel_Win"));
  EXPECT_TRUE(Shown("Lucky_Spin"));
  EXPECT_TRUE(Shown("Coin_Info"));
  EXPECT_FALSE(hud->panel_Win_Canvas_Group->interactable) << "the wheel lies over the win panel";
  EXPECT_EQ(hud->WinCoinText->text, std::to_string(hud->winBonusCoin));

  // Closing the wheel has to take the overlay and the coin display with it, and make the win panel
  // below usable again.
  Press("Button_Hide_Lucky_Spin");
  EXPECT_FALSE(Shown("Lucky_Spin"));
  EXPECT_FALSE(Shown("Overlay"));
  EXPECT_FALSE(Shown("Coin_Info"));
  EXPECT_TRUE(hud->panel_Win_Canvas_Group->interactable);
  // Each button is asked on its own as well, since the group being interactable does not show that
  // its buttons are visible and enabled.
  for (const char* button : {"Button_Next_Level", "Button_Home_In_Panel_Win", "Button_Win", "ButtonX2Coin"}) {
    GameObject* go = Named(button);
    ASSERT_NE(go, nullptr) << button;
    EXPECT_TRUE(go->activeInHierarchy() && go->GetComponent<engine::Button>()->IsInteractable()) << button;
  }
}

// The overlay survives the load of the next level and its new HUD; its closes reach the
// win panel of the HUD playing when they are pressed.
TEST_F(HudTest, AfterTheNextLevelLoadsTheOverlaysClosesHandBackToItsNewWinPanel) {
  struct Case {
    const char* close;
    const char* screen;  // what the win opens over the win panel
    bool pendingReward;  // a claimed day not taken yet: the win opens the calendar
  } cases[] = {{"Button_Hide_Lucky_Spin", "Lucky_Spin", false},
               {"Button_Close_Daily_Reward", "Daily_Reward_Root", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.close);
    Fresh();
    if (c.pendingReward) {
      // The pending day must outlive the scene loads of both rounds, so its object is marked to be
      // kept. currentDayReward is static and goes on referring to it.
      GameObject& day = GameObject::Create("Pending_Day");
      engine::Runtime::DontDestroyOnLoad(day);
      DailyReward::currentDayReward = engine::Ref<DayReward>(&day.AddComponent<DayReward>());
    } else {
      NoDayDue();
    }
    BuildAndPlay();
    // Kept only to compare addresses; the HUD it points to belongs to the first round's scene.
    const UIManager* first = hud;
    // Round 0 plays the first HUD. Round 1 presses its next-level button, which works only because
    // round 0 closed the screen over the win panel, and then repeats the same win and close under
    // the new HUD.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      if (round == 1) {
        Press("Button_Next_Level");
        // Two frames let the requested load take place before FindPlayed picks up the new driver
        // and HUD.
        engine::Runtime::StepFrames(2, 0.02f);
        FindPlayed();
        ASSERT_NE(hud, first) << "the next level brings a new HUD";
      }
      Start();
      PlaceCar(kZone, 90);
      engine::Runtime::StepFrames(12, 0.25f);
      ASSERT_TRUE(Shown("Panel_Win"));
      ASSERT_TRUE(Shown(c.screen));
      ASSERT_FALSE(hud->panel_Win_Canvas_Group->interactable);
      Press(c.close);
      EXPECT_FALSE(Shown(c.screen));
      EXPECT_TRUE(hud->panel_Win_Canvas_Group->interactable);
      EXPECT_TRUE(hud->panel_Win_Canvas_Group->blocksRaycasts);
    }
  }
}

// Both answers to the revive offer start from the same wreck; the case's revived flag then decides
// what every later check expects.
TEST_F(HudTest, ALossOffersAReviveThatDrivesOnOrTheLossPanel) {
  struct Case {
    const char* button;
    bool revived;
  } cases[] = {{"Button_Reviail", true}, {"Button_No_Thanks", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Fresh();
    BuildAndPlay();
    Start();
    auto* health = Named("Car")->GetComponent<CarHealth>();
    health->Take_Damge_Normal(1e6f);
    engine::Runtime::Step(0.02f);
    ASSERT_TRUE(Shown("Panel_Reviail"));
    EXPECT_FALSE(Shown("Button_No_Thanks")) << "not during the countdown";
    // 21 frames of 0.25 make 5.25 seconds, just past the end of the countdown. Press needs this
    // wait, because the refusing button is hidden until then.
    engine::Runtime::StepFrames(21, 0.25f);  // the countdown's five seconds
    EXPECT_EQ(Named("Text_Count_Down")->GetComponent<engine::Text>()->text, "0");

    Press(c.button);
    engine::Runtime::Step(0.02f);
    EXPECT_FALSE(Shown("Panel_Reviail"));
    EXPECT_EQ(Shown("Panel_Lose"), !c.revived);
    EXPECT_EQ(controller->enabled(), c.revived);
    EXPECT_EQ(Shown("Joystick"), c.revived);
    if (c.revived) {
      // The car stands on the city's safe point with full health; with the damage left in place it
      // would be wrecked again straight away.
      EXPECT_EQ(ManagerObjectGameplay::Get_Position_Car(), kSafePoint);
      EXPECT_EQ(health->m_Current_Health, health->m_Max_Health);
    }
  }
}

// Every way to lose says why on the panels it opens, before any ad covers them.
TEST_F(HudTest, TheEndPanelsSayWhyTheLevelWasLostBeforeAnyAd) {
  enum class Cause { Wreck, Pedestrian, Clock };
  struct Case {
    Cause cause;
    const char* reason;
    // The first panel opens by itself; a second one is reached only by refusing the revive.
    std::vector<const char*> panels;  // each shows the reason when it opens
  } cases[] = {{Cause::Wreck, "Your car is wrecked", {"Panel_Reviail", "Panel_Lose"}},
               {Cause::Pedestrian, "You struck a pedestrian", {"Panel_Reviail", "Panel_Lose"}},
               {Cause::Clock, "Time is up", {"Panel_Defeat"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    Fresh();
    BuildAndPlay(c.cause == Cause::Clock ? 1.0f : 120.0f);
    // Called for its effect, not its result: it brings up the ads, which most tests here do
    // without.
    AdsManager::Instance();
    // These two seconds pass behind the mission panel, where the driver is still disabled, so they
    // do not use up the one-second limit of the clock case.
    engine::Runtime::StepFrames(20, 0.1f);  // an interstitial loads meanwhile
    Start();
    switch (c.cause) {
      case Cause::Wreck: Named("Car")->GetComponent<CarHealth>()->Take_Damge_Normal(1e6f); break;
      // The walker's hit is called directly, so the case needs no collision and no pedestrian in
      // the world.
      case Cause::Pedestrian: GameObject::Create("Walker").AddComponent<PeopleWalking>().BiDa(); break;
      case Cause::Clock: break;
    }
    // Stops at the first frame that shows the panel, or after three seconds. Stepping further
    // would let the ad open and spoil the check that none is shown yet.
    for (int frame = 0; frame < 30 && !Shown(c.panels[0]); ++frame) engine::Runtime::Step(0.1f);
    ASSERT_TRUE(Shown(c.panels[0]));
    EXPECT_FALSE(sdk::ads::Mediation::shownAd().has_value()) << "no ad before the reason is read";
    for (const char* panel : c.panels) {
      SCOPED_TRACE(panel);
      // Invoked directly and not through Press, because the button is still hidden during the
      // countdown.
      if (!Shown(panel)) Named("Button_No_Thanks")->GetComponent<engine::Button>()->onClick.Invoke();
      ASSERT_TRUE(Shown(panel));
      // Searched for below the panel itself, since each of these panels has a label of this name
      // and a search of the whole scene could return another panel's.
      const engine::Transform* label = Named(panel)->transform().Find("Card/Text_Lose_Reason");
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->gameObject().GetComponent<engine::Text>()->text, c.reason);
    }
  }
}

// The revive countdown belongs to the player: it stops while an ad covers the panel and
// runs its whole length once the ad has closed.
TEST_F(HudTest, TheReviveCountdownRunsOnlyWhileThePanelCanBeSeen) {
  BuildAndPlay();
  AdsManager::Instance();
  engine::Runtime::StepFrames(20, 0.1f);  // an interstitial loads meanwhile
  Start();
  Named("Car")->GetComponent<CarHealth>()->Take_Damge_Normal(1e6f);
  engine::Runtime::StepFrames(20, 0.1f);
  ASSERT_TRUE(sdk::ads::Mediation::shownAd().has_value()) << "the loss's interstitial opens after the reason";
  // Six seconds is longer than the whole countdown, so if it ran under the ad the refusing button
  // would already be showing.
  engine::Runtime::StepFrames(60, 0.1f);  // the player watches the ad for six seconds
  const engine::Text& digits = *Named("Text_Count_Down")->GetComponent<engine::Text>();
  EXPECT_FALSE(Shown("Button_No_Thanks"));
  sdk::ads::Mediation::CloseAd();
  // Only 0.2 seconds after the close, so about 4.8 remain and the digit still reads 5.
  engine::Runtime::StepFrames(2, 0.1f);
  EXPECT_EQ(digits.text, "5") << "the countdown starts when the ad closes";
  EXPECT_FALSE(Shown("Button_No_Thanks"));
  // Now 3.2 seconds after the close: about 1.8 remain, shown as 2.
  engine::Runtime::StepFrames(30, 0.1f);
  EXPECT_EQ(digits.text, "2") << "a digit a second";
  // Brings the total to 5.4 seconds, past the end, so the digit is 0 and the refusing button
  // appears.
  engine::Runtime::StepFrames(22, 0.1f);
  EXPECT_EQ(digits.text, "0");
  EXPECT_TRUE(Shown("Button_No_Thanks"));
}

// Covers both ways into the pause and three ways out, and also that Escape does nothing while the
// mission panel is open.
TEST_F(HudTest, ThePauseButtonAndEscapeStopTheGameUnderThePausePanel) {
  enum class Open { Button, Escape };
  enum class Leave { Resume, Escape, Restart };
  struct Case {
    const char* name;
    Open open;
    Leave leave;
  } cases[] = {{"button, resume", Open::Button, Leave::Resume},
               {"escape, escape", Open::Escape, Leave::Escape},
               {"button, restart", Open::Button, Leave::Restart}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    BuildAndPlay(90);
    engine::Input::SimulateKey(engine::KeyCode::Escape, true);
    engine::Runtime::Step(0.02f);
    // Released again so that the next simulated push counts as a new one.
    engine::Input::SimulateKey(engine::KeyCode::Escape, false);
    EXPECT_FALSE(Shown("Panel_Pause")) << "no pause over the mission panel";
    Start();
    engine::Runtime::StepFrames(3, 0.25f);
    const std::string clock = hud->Text_Time_Finish->text;
    if (c.open == Open::Button) {
      Press("Button_Pause");
    } else {
      engine::Input::SimulateKey(engine::KeyCode::Escape, true);
      engine::Runtime::Step(0.02f);
      engine::Input::SimulateKey(engine::KeyCode::Escape, false);
    }
    ASSERT_TRUE(Shown("Panel_Pause"));
    const double time = engine::Time::time();
    // Five seconds' worth of frames, enough to change both the game time and the clock text if
    // either were still running.
    engine::Runtime::StepFrames(20, 0.25f);
    EXPECT_EQ(engine::Time::time(), time) << "the game stands still";
    EXPECT_EQ(hud->Text_Time_Finish->text, clock);
    switch (c.leave) {
      case Leave::Resume: Press("Button_Resume"); break;
      case Leave::Escape:
        engine::Input::SimulateKey(engine::KeyCode::Escape, true);
        engine::Runtime::Step(0.02f);
        engine::Input::SimulateKey(engine::KeyCode::Escape, false);
        break;
      case Leave::Restart:
        Press("Button_Restart");
        engine::Runtime::StepFrames(2, 0.02f);
        // The restart loaded the scene anew, so the checks after the switch need the new driver
        // and HUD.
        FindPlayed();
        EXPECT_TRUE(Shown("Panel_Mission")) << "the level starts again";
        break;
    }
    EXPECT_FALSE(Shown("Panel_Pause"));
    // Holds for the restart as well: a time scale left at zero would freeze the newly loaded
    // level.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    engine::Runtime::Step(0.25f);
    EXPECT_GT(engine::Time::time(), time);
  }
}

// A tap meant for a quest dialog can never reach a booster: they take no input while a
// dialog is open (the wrong-way hint is no dialog: the boosters stay usable).
TEST_F(HudTest, TheBoostersTakeNoInputWhileADialogIsOpen) {
  BuildAndPlay();
  Start();
  const auto heart = [] { return Named("Button_Heart")->GetComponent<engine::Button>(); };
  ASSERT_TRUE(heart()->IsInteractable());
  hud->ShowUI_NotifyWrongArrowDirection("WRONG WAY");
  engine::Runtime::Step(0.02f);
  EXPECT_TRUE(heart()->IsInteractable());
  hud->HideUI_NotifyWrongArrowDirection();
  hud->On_Event_Get_Cake("Take the cake");
  engine::Runtime::Step(0.02f);
  EXPECT_FALSE(heart()->IsInteractable());
}

// The current errand's text stays on the HUD; finishing one shows the banner instead.
TEST_F(HudTest, TheErrandLineShowsTheCurrentErrandAndABannerWhenItIsDone) {
  BuildAndPlay();
  Start();
  EXPECT_TRUE(Shown("Panel_Quest_Current"));
  // What to do; the story stays in the mission panel (this world has no streets to
  // route on, so no way either).
  EXPECT_EQ(Named("Text_Quest_Current")->GetComponent<engine::Text>()->text, "Stop 1 of 1");
  EXPECT_FALSE(Shown("Banner_Quest_Done"));
  PlaceCar(kZone, 90);
  for (int frame = 0; frame < 20 && !Shown("Banner_Quest_Done"); ++frame) engine::Runtime::Step(0.1f);
  ASSERT_TRUE(Shown("Banner_Quest_Done"));
  EXPECT_EQ(Named("Text_Banner")->GetComponent<engine::Text>()->text, HudQuestLine::kAllDoneText);
  EXPECT_FALSE(Shown("Panel_Quest_Current"));
}

// At a phone's 19.5:9, at 16:9 and at 4:3, what is on the screen while driving (the
// wrong-way hint included) never overlaps, and the guidance arrow's safe area keeps clear of the top band's pieces.
TEST_F(HudTest, TheDrivingHudNeverOverlapsItselfAtThreeScreenShapes) {
  const engine::Vector2 screens[] = {{1560, 720}, {1280, 720}, {960, 720}};
  const char* pieces[] = {"Coin_Counter",
                          "Clock",
                          "MiniMap_Frame",
                          "Panel_Quest_Current",
                          "Button_Pause",
                          "Joystick",
                          "Button_Heart",
                          "Button_Shield",
                          "Button_Clock",
                          "Button_X2Coin",
                          "Panel_Notify_Wrong_Arrow_Direction"};
  const char* topBand[] = {"Coin_Counter", "Clock", "MiniMap_Frame", "Panel_Quest_Current", "Button_Pause"};
  BuildAndPlay();
  Start();
  hud->ShowUI_NotifyWrongArrowDirection("WRONG WAY: turn round");  // shown while driving, at times
  for (const engine::Vector2 screen : screens) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    engine::DisplayOptions options;
    options.width = int(screen.x);
    options.height = int(screen.y);
    engine::Display::Init(options);
    engine::UISystem::Layout();
    struct Box {
      engine::Vector2 min, max;
    };
    const auto box = [](const char* name) {
      engine::Vector3 c[4];
      Named(name)->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
      return Box{engine::Vector2(c[0]), engine::Vector2(c[2])};
    };
    const auto overlap = [](const Box& a, const Box& b) {
      return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
      ASSERT_TRUE(Shown(pieces[i])) << pieces[i];
      const Box a = box(pieces[i]);
      EXPECT_GE(a.min.x, 0) << pieces[i];
      EXPECT_LE(a.max.x, screen.x) << pieces[i];
      for (std::size_t j = i + 1; j < std::size(pieces); ++j)
        EXPECT_FALSE(overlap(a, box(pieces[j]))) << pieces[i] << " and " << pieces[j];
    }
    // What the player must see stays clear: the street beside and ahead of the car,
    // where its zone and the people walking to it show, from the city's follow camera.
    {
      const city_build::CameraSpec follow =
          city_build::LoadDescription(std::filesystem::path(ERRAND_ASSETS_DIR) / "city" / "gameplay.json").camera;
      GameObject& eye = GameObject::Create("Follow_Eye");
      eye.transform().position({0, follow.height, -follow.distance});
      eye.transform().LookAt({0, 0, 0}, engine::vec3::up);
      engine::Camera& camera = eye.AddComponent<engine::Camera>();
      camera.fieldOfView = 60;
      const char* covering[] = {"Coin_Counter",  "Clock",        "MiniMap_Frame", "Panel_Quest_Current",
                                "Button_Pause",  "Button_Heart", "Button_Shield", "Button_Clock",
                                "Button_X2Coin", "Fill_Time_GO"};
      // The street from the car's zone to 12 m ahead, and a person walking between the
      // kerb beside the car and a house door 10 m to its right.
      std::vector<engine::Vector3> seen;
      for (float x = -2; x <= 3; x += 1)
        for (float z = -4; z <= 12; z += 2) seen.push_back({x, 0, z});
      for (float x = 2; x <= 10; x += 2)
        for (float z = -3; z <= 3; z += 3)
          for (float y : {0.0f, 1.8f}) seen.push_back({x, y, z});
      for (const engine::Vector3& at : seen) {
        const engine::Vector3 p = camera.WorldToScreenPoint(at);
        if (p.z <= 0 || p.x < 0 || p.x > screen.x || p.y < 0 || p.y > screen.y) continue;
        for (const char* piece : covering) {
          const Box b = box(piece);
          EXPECT_FALSE(p.x > b.min.x && p.x < b.max.x && p.y > b.min.y && p.y < b.max.y)
              << piece << " covers the street at " << at.x << " m right, " << at.z << " m ahead, " << at.y << " m up";
        }
      }
      engine::Runtime::Destroy(eye);
    }
    // The arrow's whole square, wherever the safe area lets it stand (its margin keeps
    // it inside these bounds).
    const ArrowDirectionQuest& arrow = *ArrowDirectionQuest::INSTANCE();
    const Box safe{{0, 0}, {screen.x, (1 - arrow.Safe_Top) * screen.y}};
    const Box corner{{arrow.Safe_Mini_Map.x * screen.x, arrow.Safe_Mini_Map.y * screen.y}, screen};
    for (const char* piece : topBand) {
      const Box b = box(piece);
      const bool inCorner = b.min.x >= corner.min.x && b.min.y >= corner.min.y;
      EXPECT_TRUE(!overlap(safe, b) || inCorner) << piece << " lies where the arrow may stand";
    }
  }
  engine::Display::Shutdown();
}

// Facing the wrong way in the zone: a hint that holds neither the car nor a touch, gone
// at the level's end.
TEST_F(HudTest, TheWrongWayHintTakesNoInputAndGoesWithTheLevelsEnd) {
  BuildAndPlay();
  Start();
  PlaceCar(kZone, -90);  // inside, facing the wrong way
  engine::Runtime::Step(0.1f);
  ASSERT_TRUE(Shown("Panel_Notify_Wrong_Arrow_Direction"));
  EXPECT_TRUE(InputManager::IS_LOOP_INPUT);
  EXPECT_TRUE(controller->enabled()) << "the level goes on";
  GameObject& hint = *Named("Panel_Notify_Wrong_Arrow_Direction");
  EXPECT_TRUE(hint.GetComponentsInChildren<engine::Button>(true).empty());
  for (const engine::Graphic* g : hint.GetComponentsInChildren<engine::Graphic>(true))
    EXPECT_FALSE(g->raycastTarget) << g->name() << " would take a touch";
  controller->OnGameLose(GamePlayController::kReasonWrecked);
  EXPECT_FALSE(Shown("Panel_Notify_Wrong_Arrow_Direction"));
}

// A panel that opens over another never puts a button where one of the panel under it
// was: the pause panel over an errand dialog, at a phone's 19.5:9 and at 16:9.
TEST_F(HudTest, NoButtonOfThePausePanelLiesOverAButtonOfTheDialogsUnderIt) {
  BuildAndPlay();
  Start();
  const char* panels[] = {"Panel_Pause", "Panel_Dialog_Quest_Cake", "Panel_Dialog_Quest_Person",
                          "Panel_Dialog_Quest_Car", "Panel_Notify_Wrong_Arrow_Direction"};
  for (const char* panel : panels) Named(panel)->SetActive(true);  // laid out as shown
  for (const engine::Vector2 screen : {engine::Vector2{1560, 720}, engine::Vector2{1280, 720}}) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    engine::DisplayOptions options;
    options.width = int(screen.x);
    options.height = int(screen.y);
    engine::Display::Init(options);
    engine::UISystem::Layout();
    struct Rect {
      engine::Vector2 min, max;
    };
    const auto buttonsOf = [](const char* panel) {
      std::vector<std::pair<std::string, Rect>> out;
      for (engine::Button* b : Named(panel)->GetComponentsInChildren<engine::Button>(false)) {
        engine::Vector3 c[4];
        b->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        out.push_back({b->name(), {engine::Vector2(c[0]), engine::Vector2(c[2])}});
      }
      return out;
    };
    const auto pause = buttonsOf("Panel_Pause");
    ASSERT_EQ(pause.size(), 3u);
    for (const char* under : panels)
      if (under != std::string("Panel_Pause"))
        for (const auto& [name, a] : buttonsOf(under))
          for (const auto& [over, b] : pause)
            EXPECT_FALSE(a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y)
                << over << " lies over " << name;
  }
  engine::Display::Shutdown();
}

}  // namespace
