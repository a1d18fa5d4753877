// The gameplay controller: which level it plays, the barrier rule, designer mode, its
// on/off states and the touch that starts the level.
#include "support/level_fixture.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/economy/game_data_base.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_helper.h"

namespace game_testing {
namespace {

// Levels named Level_1 up to the count, each starting the car at x = its number, so the car's
// position tells which level's start was used.
std::vector<LevelSpec> EmptyLevels(int count) {
  std::vector<LevelSpec> levels;
  for (int i = 1; i <= count; ++i)
    levels.push_back({"Level_" + std::to_string(i), {}, {}, 60, {static_cast<float>(i), 0, 0}});
  return levels;
}

class GamePlayControllerTest : public LevelTest {};

TEST_F(GamePlayControllerTest, PlaysTheStoredLevelAndTurnsTheBarrierFromTheSixth) {
  struct Case {
    int stored;  // 0: nothing stored
    int expectedIndex;
    bool barrierTurned;
    bool warned;  // no level object for the stored level
  } cases[] = {
      {0, 0, false, false}, {1, 0, false, false}, {5, 4, false, false},
      {6, 5, true, false},  {9, 5, true, true},   {-3, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored level " + std::to_string(c.stored));
    Fresh();
    // For 0 the key is left out, which GetCurrentLevel reads as level 1. The value has to be in
    // the store before Build, since the level is chosen there.
    if (c.stored != 0) engine::Prefs::SetInt("current_level", c.stored);
    engine::Log::Capture log;
    Build(EmptyLevels(6));

    // Stored levels count from 1 and indexes from 0: stored 6 plays index 5. With six level
    // objects a stored 9 falls back to the last, index 5, and -3 to the first, each with one
    // warning.
    EXPECT_EQ(controller->Index_Level, c.expectedIndex);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(levelObjects[static_cast<std::size_t>(i)]->activeSelf(), i == c.expectedIndex);
    EXPECT_EQ(car->transform().position().x, static_cast<float>(c.expectedIndex + 1));
    EXPECT_NEAR(barrier->transform().localEulerAngles().z, c.barrierTurned ? 22.0f : 0.0f, 1e-3f);
    EXPECT_EQ(barrierSafe->activeSelf(), !c.barrierTurned);
    EXPECT_EQ(log.Count("has no level object"), c.warned ? 1u : 0u);
    // The stored value is the player's progress: the fallback never rewrites it.
    EXPECT_EQ(GameDataBase::GetCurrentLevel(), c.stored == 0 ? 1 : c.stored);
    EXPECT_TRUE(log.Contains("Analytics event: start_level_" + std::to_string(c.expectedIndex + 1)))
        << "the level played";
  }
}

TEST_F(GamePlayControllerTest, DesignerModeTakesTheLevelFromTheActiveObjectsName) {
  // The number in the name is the index as it stands, with no 1 taken off: "Level 5" gives index
  // 5, where a stored 5 gives 4. The barrier turns from index 5 in both modes. The first digits
  // count, so "Lv04_copy2" is 4, and a name without digits gives 0 and a warning.
  struct Case {
    std::string name;
    int expectedIndex;
    bool barrierTurned;
  } cases[] = {{"Level 5", 5, true}, {"Lv04_copy2", 4, false}, {"Level_07", 7, true}, {"Sandbox", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    engine::Prefs::SetInt("current_level", 2);
    engine::Log::Capture log;
    std::vector<LevelSpec> levels = EmptyLevels(2);
    levels.push_back({c.name, {}, {}, 60, {}, true});
    Build(levels, true);

    EXPECT_EQ(controller->Index_Level, c.expectedIndex);
    EXPECT_FALSE(levelObjects[0]->activeSelf());
    EXPECT_FALSE(levelObjects[1]->activeSelf());  // the stored level 2 is not activated
    EXPECT_NEAR(barrier->transform().localEulerAngles().z, c.barrierTurned ? 22.0f : 0.0f, 1e-3f);
    EXPECT_EQ(log.Count("holds no level number"), c.expectedIndex == 0 ? 1u : 0u);
  }
}

TEST_F(GamePlayControllerTest, RunsTheQuestStepOnlyWhenSwitchedOnAndStarted) {
  Build();
  engine::Runtime::Step(0.1f);
  EXPECT_FALSE(controller->enabled()) << "the first enable switches the driver off";
  SystemQuest* quests = SystemQuest::INSTANCE();
  const float full = quests->Time_Current_To_Finish;

  // A tap is one frame with the button down and one with it up, 0.2 s in all; without the release
  // the second tap would be no new press.
  auto tap = [] {
    engine::Input::SimulateMouseButton(0, true);
    engine::Runtime::Step(0.1f);
    engine::Input::SimulateMouseButton(0, false);
    engine::Runtime::Step(0.1f);
  };

  tap();
  EXPECT_EQ(quests->Time_Current_To_Finish, full) << "off: no quest step";

  engine::Time::timeScale(0.5f);
  controller->GamePlay_UnStop();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  tap();
  EXPECT_EQ(quests->Time_Current_To_Finish, full) << "on, waiting: no quest step";
  EXPECT_EQ(starts, 0) << "no touch starts the level before the quest step";

  controller->Gameplay_Start_Update();
  engine::Runtime::Step(0.1f);
  EXPECT_LT(quests->Time_Current_To_Finish, full) << "the clock runs before the first touch";
  EXPECT_FALSE(controller->IS_STARTED_GAME);
  tap();
  tap();
  EXPECT_EQ(starts, 1) << "only the first touch starts the level";
  EXPECT_TRUE(controller->IS_STARTED_GAME);

  controller->GamePlay_Stop();
  const float stopped = quests->Time_Current_To_Finish;
  engine::Runtime::StepFrames(3, 0.1f);
  EXPECT_EQ(quests->Time_Current_To_Finish, stopped);
}

TEST_F(GamePlayControllerTest, MovesTheCameraEveryPhysicsStepWhileOnAndTheHealthBarOnlyInTheQuestStep) {
  CameraFollow* camera = nullptr;
  HealthBarWorld* bar = nullptr;
  // The callback links the camera and the bar to the controller during Build, so the camera can be
  // placed before any frame has run, as the first check below expects.
  Build(DefaultLevels(), false, [&](GamePlayController& gc) {
    engine::GameObject& cameraObject = engine::GameObject::Create("Main Camera");
    camera = &cameraObject.AddComponent<CameraFollow>();
    camera->target = engine::Ref<engine::Transform>(&car->transform());
    camera->Distance = 10;
    camera->Height = 4;
    camera->followSpeed = 10;  // a fifth of a turn per 0.02 s step
    engine::GameObject& barObject = engine::GameObject::Create("HealthBar");
    bar = &barObject.AddComponent<HealthBarWorld>();
    bar->car_Target = engine::Ref<engine::Transform>(&car->transform());
    bar->main_Camera = engine::Ref<engine::Camera>(&cameraObject.AddComponent<engine::Camera>());
    gc.cameraFollow = engine::Ref<CameraFollow>(camera);
    gc.healthBarWorld = engine::Ref<HealthBarWorld>(bar);
  });
  // Set up, the camera already trails the car on level 1's start (0, 0, -10): the
  // mission panel's backdrop is this level's street.
  EXPECT_LT(glm::length(camera->transform().position() - engine::Vector3(0, 4, -20)), 1e-3f);
  EXPECT_GT(glm::dot(camera->transform().forward(), glm::normalize(engine::Vector3(0, -4, 10))), 0.9999f);
  engine::Runtime::Step(0.02f);
  car->transform().position({0, 0, 0});  // faces +z: the trailing point is (0, 4, -10)
  // The point away lies 50 straight above the trailing point, so a camera left alone shows a gap
  // of exactly 50. The sentinel is not the car's position, so the bar's cached position keeps it
  // only if the bar was not updated.
  const engine::Vector3 away{0, 54, -10}, trailing{0, 4, -10}, sentinel{-1, -1, -1};

  struct Case {
    const char* state;
    std::function<void(GamePlayController&)> enter;
    bool cameraMoves;
    bool barMoves;
  } cases[] = {
      {"off after the first enable", [](GamePlayController&) {}, false, false},
      {"on, waiting", [](GamePlayController& gc) { gc.GamePlay_UnStop(); }, true, false},
      {"running", [](GamePlayController& gc) { gc.Gameplay_Start_Update(); }, true, true},
      {"stopped", [](GamePlayController& gc) { gc.GamePlay_Stop(); }, false, false},
  };
  // The rows share one controller and run in order: running builds on the switch-on of the row
  // before, and stopped ends it, so they cannot be reordered.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    c.enter(*controller);
    camera->transform().position(away);
    bar->cache_Car_Target_Position = sentinel;
    engine::Runtime::StepFrames(1, 0.1f);  // one frame of five physics steps
    const float gap = glm::length(camera->transform().position() - trailing);
    if (c.cameraMoves) {
      // One frame closes the whole gap: the position is set outright. Easing by a fifth at each of
      // the five steps would leave 50 * 0.8^5, about 16.
      EXPECT_LT(gap, 1e-3f);
      EXPECT_GT(glm::dot(camera->transform().forward(), glm::normalize(-trailing)), 0.99999f) << "looks at the car";
    } else {
      EXPECT_EQ(gap, 50.0f);
    }
    EXPECT_EQ(bar->cache_Car_Target_Position == sentinel, !c.barMoves);
  }

  // Once per physics step, not per frame: the car turned a right angle, one frame of five
  // steps turns the camera a fifth of what is left at each.
  controller->GamePlay_UnStop();
  // One frame with the car still facing +z brings the camera back behind it, so the turn below is
  // measured from 0.
  engine::Runtime::StepFrames(1, 0.1f);
  car->transform().rotation(engine::FromEuler({0, 90, 0}));
  engine::Runtime::StepFrames(1, 0.1f);
  const engine::Vector3 from = camera->transform().position() - car->transform().position();
  const float turned = glm::degrees(std::atan2(-from.x, -from.z));
  // Five steps leave 0.8^5 = 0.328 of the right angle, so the camera has turned about 60.5
  // degrees. A single step would give 18.
  EXPECT_NEAR(turned, 90 * (1 - std::pow(0.8f, 5.0f)), 0.5f);
}

TEST_F(GamePlayControllerTest, ReadsTheCoinsAtFirstEnableAndStoresEachPickup) {
  engine::Prefs::SetInt("coin", 7);
  Build();
  EXPECT_EQ(controller->USER_STAT().COIN(), 7);
  engine::Runtime::Step(0.1f);
  controller->USER_STAT().Increament_Coin(2);
  EXPECT_EQ(engine::Prefs::GetInt("coin"), 9);
  EXPECT_EQ(Text(hud->Text_Coin), "9");
  // The store goes 7, 9, 14, 15. A pickup that wrote back its own count would store 10 and lose
  // the 5 paid meanwhile.
  GameDataBase::ChangeCoin(5);  // paid by something else during the level
  controller->USER_STAT().Increament_Coin(1);
  EXPECT_EQ(engine::Prefs::GetInt("coin"), 15) << "a pickup keeps coins stored meanwhile";
  EXPECT_EQ(controller->USER_STAT().COIN(), 15);
}

TEST_F(GamePlayControllerTest, TheCarsDrivingModelAndHitchAreFoundOnTheCarOrNotAtAll) {
  Build();
  ManagerObjectGameplay* manager = ManagerObjectGameplay::INSTANCE();
  EXPECT_EQ(manager->Get_Car_Controller(), nullptr);
  EXPECT_EQ(manager->Get_Car_Helper(), nullptr);
  CarController2& driving = car->AddComponent<CarController2>();
  CarHelper& hitch = car->AddComponent<CarHelper>();
  // The lookups returned null before the components were added, so an empty result must not be
  // remembered. Nor may a found one: with Car_Transform cleared both give null again, though the
  // components are still on the car.
  EXPECT_EQ(manager->Get_Car_Controller(), &driving);
  EXPECT_EQ(manager->Get_Car_Helper(), &hitch);
  manager->Car_Transform.reset();
  EXPECT_EQ(manager->Get_Car_Controller(), nullptr);
  EXPECT_EQ(manager->Get_Car_Helper(), nullptr);
}

TEST_F(GamePlayControllerTest, SceneUnloadOpensTheInputGateAndRestoresTheTimeScale) {
  Build();
  // Both values are static and outlive the scene, so they are set to what would hold up the next
  // one. DestroyImmediate runs the controller's teardown within the call, with no frame needed.
  InputManager::IS_LOOP_INPUT = false;
  engine::Time::timeScale(0);
  engine::Runtime::DestroyImmediate(controller->gameObject());
  EXPECT_TRUE(InputManager::IS_LOOP_INPUT);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace game_testing
