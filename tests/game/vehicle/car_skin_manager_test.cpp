// The body shown for the car the player drives.
#include "../session/level_fixture.h"

#include "game/economy/game_data_base.h"
#include "game/vehicle/car_skin_manager.h"

namespace game_testing {
namespace {

class CarSkinManagerTest : public LevelTest {
 protected:
  void BuildCars(bool tester) {
    engine::GameObject& dbObject = engine::GameObject::Create("GameDataBase");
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
    engine::GameObject& managerObject = engine::GameObject::Create("CarSkinManager");
    managerObject.SetActive(false);
    manager = &managerObject.AddComponent<CarSkinManager>();
    for (int id : {0, 1, 2, 1}) {  // two bodies for car 1: the first wins
      engine::GameObject& body = engine::GameObject::Create("Body" + std::to_string(bodies.size()));
      body.SetActive(false);
      CarSkin& skin = body.AddComponent<CarSkin>();
      skin.ID = id;
      manager->List_Car_Skin.emplace_back(&skin);
      bodies.push_back(&body);
    }
    managerObject.SetActive(true);
    engine::Runtime::Step(0.02f);
  }
  CarSkinManager* manager = nullptr;
  std::vector<engine::GameObject*> bodies;
};

TEST_F(CarSkinManagerTest, ShowsTheFirstBodyOfTheStoredCarWithItsSpeed) {
  struct Case {
    bool tester;
    int stored;  // -1: nothing stored
    int shownBody;
    float speed;
  } cases[] = {{false, -1, 0, 70}, {false, 1, 1, 80}, {false, 2, 2, 90}, {true, 2, 0, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.tester ? " tester" : ""));
    Fresh();
    bodies.clear();
    if (c.stored >= 0) engine::Prefs::SetInt("current_id_car", c.stored);
    BuildCars(c.tester);
    for (std::size_t i = 0; i < bodies.size(); ++i)
      EXPECT_EQ(bodies[i]->activeSelf(), static_cast<int>(i) == c.shownBody) << "body " << i;
    EXPECT_EQ(manager->Car_Speed(), c.speed);
  }
}

}  // namespace
}  // namespace game_testing
