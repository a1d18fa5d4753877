// The body shown for the car the player drives, the speed it gives the driving model and
// the wheels it binds.
#include "support/level_fixture.h"

#include "engine/physics/wheel_collider.h"
#include "game/economy/game_data_base.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_skin_manager.h"

namespace game_testing {
namespace {

// Checks that CarSkinManager picks the body for the stored car and passes that car's speed and
// wheels on to CarController2. BuildCars sets up a catalogue, a running driving model with unbound
// wheels and four hidden bodies, then activates the manager and steps once so that it can choose.
// The test reads the outcome from the bodies' active flags, the controller's cap and torque
// factor, and its wheel list. The stored car id has to be in Prefs before BuildCars runs, because
// the choice is made inside it.
class CarSkinManagerTest : public LevelTest {
 protected:
  void BuildCars(bool tester) {
    engine::GameObject& dbObject = engine::GameObject::Create("GameDataBase");
    // The object stays inactive until its list is filled, so that whatever runs on activation
    // finds the three cars, rated 70, 80 and 90.
    dbObject.SetActive(false);
    GameDataBase& db = dbObject.AddComponent<GameDataBase>();
    for (int i = 0; i < 3; ++i) {
      CarData car;
      car.id = i;
      car.speed = 70 + 10.0f * static_cast<float>(i);
      db.CarDatas.push_back(car);
    }
    dbObject.SetActive(true);
    std::vector<LevelSpec> levels = DefaultLevels();
    if (tester) levels[0].activeInScene = true;
    Build(levels, tester);

    // The driving model starts before the skins are chosen.
    controller2 = &engine::GameObject::Create("Driving").AddComponent<CarController2>();
    // Just the axle is set here. Collider and model stay empty, so the test can tell that the
    // manager bound them.
    for (Axel axel : {Axel::front, Axel::front, Axel::rear, Axel::rear}) {
      Wheel wheel;
      wheel.axel = axel;
      controller2->List_Wheel.push_back(wheel);
    }
    // This step starts the controller on its own, so the manager must replace values that are
    // already in place.
    engine::Runtime::Step(0.02f);

    engine::GameObject& managerObject = engine::GameObject::Create("CarSkinManager");
    managerObject.SetActive(false);
    manager = &managerObject.AddComponent<CarSkinManager>();
    manager->carController2 = engine::Ref<CarController2>(controller2);
    // The position in this list is the body index the test expects, so car 1 is wanted as body 1
    // and never as body 3.
    for (int id : {0, 1, 2, 1}) {  // two bodies for car 1: the first wins
      engine::GameObject& body = engine::GameObject::Create("Body" + std::to_string(bodies.size()));
      // Every body begins hidden, so one found active later was shown by the manager.
      body.SetActive(false);
      CarSkin& skin = body.AddComponent<CarSkin>();
      skin.ID = id;
      // Colliders and models are listed in the same order, front left, front right, rear left,
      // rear right, so index w means the same wheel in both arrays and in the controller's list.
      engine::Ref<engine::WheelCollider>* colliders[4] = {&skin.F_L_Collider, &skin.F_R_Collider, &skin.R_L_Collider,
                                                          &skin.R_R_Collider};
      engine::Ref<engine::Transform>* models[4] = {&skin.F_L_Model, &skin.F_R_Model, &skin.R_L_Model, &skin.R_R_Model};
      for (int w = 0; w < 4; ++w) {
        engine::GameObject& wheel = engine::GameObject::Create(body.name() + "/Wheel" + std::to_string(w));
        wheel.transform().SetParent(&body.transform());
        *colliders[w] = engine::Ref<engine::WheelCollider>(&wheel.AddComponent<engine::WheelCollider>());
        engine::GameObject& model = engine::GameObject::Create(body.name() + "/Model" + std::to_string(w));
        model.transform().SetParent(&body.transform());
        *models[w] = engine::Ref<engine::Transform>(&model.transform());
      }
      manager->List_Car_Skin.emplace_back(&skin);
      bodies.push_back(&body);
    }
    // Activated last, once the controller reference and all four skins are in place, and followed
    // by a step so the manager's start has run before the test looks.
    managerObject.SetActive(true);
    engine::Runtime::Step(0.02f);
  }
  CarSkinManager* manager = nullptr;
  CarController2* controller2 = nullptr;
  std::vector<engine::GameObject*> bodies;
};

TEST_F(CarSkinManagerTest, ShowsTheFirstBodyOfTheStoredCarWithItsSpeedAndWheels) {
  struct Case {
    bool tester;
    int stored;  // -1: nothing stored
    int shownBody;
    float speed;
    float cap;     // m/s
    float torque;  // torque factor
  } cases[] = {
      {false, -1, 0, 70, 10.5f, 49}, {false, 1, 1, 80, 12, 56}, {false, 2, 2, 90, 13.5f, 63}, {true, 2, 0, 60, 9, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.tester ? " tester" : ""));
    Fresh();
    // The pointers belong to the previous row's scene. Clearing them also restarts the numbering,
    // so the index in the list matches shownBody again.
    bodies.clear();
    if (c.stored >= 0) engine::Prefs::SetInt("current_id_car", c.stored);
    BuildCars(c.tester);
    for (std::size_t i = 0; i < bodies.size(); ++i)
      EXPECT_EQ(bodies[i]->activeSelf(), static_cast<int>(i) == c.shownBody) << "body " << i;
    EXPECT_EQ(manager->Car_Speed(), c.speed);
    EXPECT_NEAR(controller2->MaxVelocityVariable, c.cap, 1e-4f);
    EXPECT_NEAR(controller2->maxAcceleration, c.torque, 1e-4f);

    const CarSkin& shown = *bodies[static_cast<std::size_t>(c.shownBody)]->GetComponent<CarSkin>();
    const engine::Ref<engine::WheelCollider>* colliders[4] = {&shown.F_L_Collider, &shown.F_R_Collider,
                                                              &shown.R_L_Collider, &shown.R_R_Collider};
    const engine::Ref<engine::Transform>* models[4] = {&shown.F_L_Model, &shown.F_R_Model, &shown.R_L_Model,
                                                       &shown.R_R_Model};
    for (std::size_t w = 0; w < 4; ++w) {
      const Wheel& wheel = controller2->List_Wheel[w];
      EXPECT_EQ(wheel.Wheel_Collider.get(), colliders[w]->get()) << "wheel " << w;
      // The skin holds the model's transform while the wheel holds its game object, so the
      // comparison goes through gameObject().
      EXPECT_EQ(wheel.Wheel_Model.get(), &(*models[w])->gameObject()) << "wheel " << w;
      EXPECT_EQ(wheel.axel, w < 2 ? Axel::front : Axel::rear) << "the axle stays as set";
    }

    // Towing and delivering gives back this car's cap, not the one the model started with.
    controller2->Take_MaxVelocity_Of_Car(2);
    // In the first row the cap goes from 10.5 to 8.5 and must come back to 10.5, so the manager
    // has to have changed the stored full cap as well as the current one.
    controller2->ResetMaxVelocity();
    EXPECT_NEAR(controller2->MaxVelocityVariable, c.cap, 1e-4f);
  }
}

}  // namespace
}  // namespace game_testing
