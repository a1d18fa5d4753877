// Hit points: the car's rating, real hits by tag with and without the shield, healing
// and its flash, and the loss at 0, once: further hits neither count nor lose again.
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "game/base/level_state.h"
#include "game/economy/game_data_base.h"
#include "support/vehicle_fixture.h"

namespace vehicle_testing {
namespace {

TEST_F(VehicleTest, HitPointsComeFromTheStoredCarOrTheDesignerDefault) {
  struct Case {
    const char* name;
    bool tester;
    int stored;  // -1: nothing stored
    float hp;
    bool error;
  } cases[] = {{"designer", true, 2, 200, false},
               {"nothing stored: car 0", false, -1, 240, false},
               {"stored car 2", false, 2, 500, false},
               {"unknown car", false, 7, GameDataBase::hp_CAR_1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    LevelState::Current()->designerMode = c.tester;  // as the level started
    if (c.stored >= 0) engine::Prefs::SetInt("current_id_car", c.stored);
    engine::GameObject& dbObject = engine::GameObject::Create("GameDataBase");
    dbObject.SetActive(false);
    GameDataBase& db = dbObject.AddComponent<GameDataBase>();
    for (float hp : {240.0f, 300.0f, 500.0f}) {
      CarData car;
      car.id = static_cast<int>(db.CarDatas.size());
      car.hp = hp;
      db.CarDatas.push_back(car);
    }
    dbObject.SetActive(true);
    engine::Log::Capture log;
    PlayerCarRig rig = SettledCar();
    EXPECT_EQ(rig.health->m_Max_Health, c.hp);
    EXPECT_EQ(rig.health->m_Current_Health, c.hp);
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "CarHealth: no catalogue entry for car 7"), c.error);
  }
}

TEST_F(VehicleTest, RealHitsCostHitPointsByTagUnlessTheShieldIsUp) {
  struct Case {
    const char* tag;
    bool shield;
    float lost;
  } cases[] = {
      {"lose", false, 60}, {"barrie", false, 30}, {"Untagged", false, 0}, {"lose", true, 0}, {"barrie", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.shield ? " shielded" : ""));
    Fresh();
    PlayerCarRig rig = SettledCar();
    if (c.shield) rig.skill->Use_Shield();
    ASSERT_LT(Speed(rig), 0.05f);  // at rest: a "lose" hit costs 60 whatever the speed
    engine::Log::Capture log;
    Box(c.tag, {0, 2.2f, 0}, {1, 0.5f, 1}, 50);  // dropped on the roof
    Steps(40);
    EXPECT_EQ(rig.health->m_Current_Health, 200 - c.lost);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string(c.tag) + " box"));
    EXPECT_EQ(losses, 0);
  }
}

// The loss comes with the hit that takes the last hit point, not one before; a heal
// stops at the maximum, not one short of it nor past it.
TEST_F(VehicleTest, TheLossAndTheHealsLimitFallOnTheirHitPoint) {
  struct Case {
    float damage, heal;  // on a 200 car: damage first, then a heal
    float afterDamage, afterHeal;
    int lost;
  } cases[] = {
      {199, 0, 1, 1, 0},     {200, 0, 0, 0, 1},     {201, 0, 0, 0, 1},
      {31, 30, 169, 199, 0}, {30, 30, 170, 200, 0}, {29, 30, 171, 200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("damage " + std::to_string(c.damage) + ", heal " + std::to_string(c.heal));
    Fresh();
    CarHealth& h = *SettledCar().health;
    ASSERT_EQ(h.m_Current_Health, 200);
    h.Take_Damge_Normal(c.damage);
    EXPECT_EQ(h.m_Current_Health, c.afterDamage);
    EXPECT_EQ(losses, c.lost);
    if (c.heal > 0) h.Heal(h.Get_Health_By_Percent(c.heal));
    EXPECT_EQ(h.m_Current_Health, c.afterHeal);
  }
}

TEST_F(VehicleTest, DamageHealingAndTheLossAtZero) {
  PlayerCarRig rig = SettledCar();
  engine::GameObject& barObject = engine::GameObject::Create("Bar");
  engine::Image& bar = barObject.AddComponent<engine::Image>();
  engine::GameObject& rootObject = engine::GameObject::Create("Root");
  engine::Image& root = rootObject.AddComponent<engine::Image>();
  rootObject.SetActive(false);
  rig.health->Fill_Bar_Car_Health = engine::Ref<engine::Image>(&bar);
  rig.health->Root_Car_Health = engine::Ref<engine::Image>(&root);
  CarHealth& h = *rig.health;

  h.Take_Damge_Normal(50);
  EXPECT_EQ(h.m_Current_Health, 150);
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.75f);

  // A heal of 30 on a 200 car is 30 hit points; never above the maximum.
  h.Heal(h.Get_Health_By_Percent(30));
  EXPECT_EQ(h.m_Current_Health, 180);
  h.Heal(h.Get_Health_By_Percent(30));
  EXPECT_EQ(h.m_Current_Health, 200);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1);
  // The health display flashes for 0.4 s of real time, also while the game is paused.
  EXPECT_TRUE(rootObject.activeSelf());
  engine::Time::timeScale(0);
  Steps(15);
  EXPECT_TRUE(rootObject.activeSelf());
  Steps(6);
  EXPECT_FALSE(rootObject.activeSelf());
  engine::Time::timeScale(1);

  h.Take_Damge_Normal(150);
  h.Take_Damge_By_Veloc(0);
  EXPECT_EQ(h.m_Current_Health, 0);
  EXPECT_EQ(losses, 1);
  EXPECT_EQ(h.Hits, 3);
  for (int i = 0; i < 5; ++i) h.Take_Damge_Normal(30);  // a barrier arm swinging into the wreck
  EXPECT_EQ(h.m_Current_Health, 0);
  EXPECT_EQ(losses, 1);
  EXPECT_EQ(h.Hits, 3);

  // Revived, the car counts hits again and can be lost again.
  controller->OnGameReviail();
  h.Reset_Health();
  EXPECT_EQ(h.m_Current_Health, 200);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1);
  h.Take_Damge_Normal(250);
  EXPECT_EQ(losses, 2);
  EXPECT_EQ(h.Hits, 4);
}

}  // namespace
}  // namespace vehicle_testing
