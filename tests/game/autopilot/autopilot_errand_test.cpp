// The autopilot on the errands, in the small city on a real Bullet world: it stops in the
// zone, waits while the character walks up with the input gate closed, presses the
// dialog's button once it is shown, and goes on; a dropped passenger ends the level only
// at the house; a broken car is hooked, towed with the lower cap and left at its point.
#include <cmath>
#include <string>
#include <vector>

#include "errand_city_fixture.h"
#include "game/city/bad_car.h"
#include "game/city/traffic_person.h"
#include "game/quest/system_quest.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_health.h"
#include "game/vehicle/car_helper.h"
#include "game/vehicle/input_manager.h"

namespace autopilot_testing {
namespace {

using engine::Vector3;
using game_testing::LevelSpec;

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class AutopilotErrandTest : public ErrandCityTest {};

TEST_F(AutopilotErrandTest, CompletesEachErrandPressingItsDialogButtons) {
  struct Case {
    std::string name;
    std::vector<QUESTMODE> quests;
    std::vector<std::string> buttons;  // pressed once each, in this order
  };
  const Case cases[] = {
      {"cake: taken from a customer, handed to another",
       {QUESTMODE::getcake, QUESTMODE::servecake},
       {"Button_Nhan_Banh", "Button_Giao_Banh"}},
      {"passenger: picked up, dropped off",
       {QUESTMODE::getperson, QUESTMODE::serveperson},
       {"Button_Nhan_Nguoi", "Button_Giao_Nguoi"}},
      {"towing: hooked, towed, left", {QUESTMODE::getcar, QUESTMODE::servecar}, {"Button_Nhan_Xe", "Button_Giao_Xe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    presses.clear();
    // The first zone up the start street, the second up the middle one after two turns.
    const LevelSpec level{"Level_1", {{{2, 0, 30}, 0}, {{52, 0, 75}, 0}}, c.quests, 150, {2, 0, 10}};
    std::vector<std::string> order;
    int pressesWithCharacterAway = 0, pressesWithGateOpen = 0;
    onPress = [&](const std::string& name) {
      order.push_back(name);
      // The HUD's handler has just reopened the gate: it was closed while the dialog showed.
      if (!InputManager::IS_LOOP_INPUT) ++pressesWithGateOpen;
      // The character it waited for stands at the contact point (the take buttons have
      // just moved the quest on).
      const Zone& zone = *zones[0][static_cast<std::size_t>(SystemQuest::INSTANCE()->index_Quest - 1)];
      const engine::Transform* who = nullptr;
      if (PersonCake* p = TrafficPerson::INSTANCE()->Current_Personcake.get(); p && name == "Button_Nhan_Banh")
        who = &p->transform();
      if (PersonTaxi* p = TrafficPerson::INSTANCE()->Current_Persontaxi.get(); p && name == "Button_Nhan_Nguoi")
        who = &p->transform();
      if (who && Flat(who->position(), zone.Get_Position_TiepXuc()) > 0.5f) ++pressesWithCharacterAway;
    };
    float towedCap = 0;
    BuildErrandCity(level);
    const float fullCap = rig.controller->MaxVelocityVariable;
    DriveUntilWon(120, [&] {
      if (rig.hitch->bad_Car_GO_Selected) towedCap = rig.controller->MaxVelocityVariable;
    });
    ASSERT_EQ(wins, 1) << "car at " << rig.root->transform().position().x << ", " << rig.root->transform().position().z
                       << "; quest " << SystemQuest::INSTANCE()->index_Quest;
    EXPECT_EQ(order, c.buttons);
    EXPECT_EQ(pressesWithCharacterAway, 0) << "pressed before the character walked up";
    EXPECT_EQ(pressesWithGateOpen, 0);
    EXPECT_EQ(losses, 0);
    EXPECT_GT(rig.root->transform().position().y, -1) << "left the streets";
    EXPECT_FLOAT_EQ(rig.health->m_Current_Health, rig.health->m_Max_Health) << "hit something";
    if (c.quests.front() == QUESTMODE::getcar) {
      EXPECT_FLOAT_EQ(towedCap, fullCap - 2) << "towed with the lower cap";
      EXPECT_FLOAT_EQ(rig.controller->MaxVelocityVariable, fullCap);
      EXPECT_FALSE(rig.hitch->bad_Car_GO_Selected);
      const BadCar* bad = engine::FindObjectOfType<BadCar>();
      ASSERT_NE(bad, nullptr);
      EXPECT_LT(Flat(bad->transform().position(), zones[0][1]->Get_Position_Point_Bad_Car()), 0.01f);
    }
  }
}

TEST_F(AutopilotErrandTest, DropOffEndsOnlyWhenThePassengerReachesTheHouse) {
  BuildErrandCity(LevelSpec{
      "Level_1", {{{2, 0, 30}, 0}, {{52, 0, 75}, 0}}, {QUESTMODE::getperson, QUESTMODE::serveperson}, 150, {2, 0, 10}});
  float droppedAt = -1, wonAt = -1, time = 0;
  onPress = [&](const std::string& name) {
    if (name == "Button_Giao_Nguoi") droppedAt = time;
  };
  int framesWalking = 0, winsWithPassengerAway = 0;
  DriveUntilWon(120, [&] {
    time += kFrame;
    bool away = false;
    for (PersonTaxi* p : engine::FindObjectsOfType<PersonTaxi>())
      away = away || Flat(p->transform().position(), zones[0][1]->Get_Position_Point_House()) > 0.5f;
    if (droppedAt >= 0 && away) ++framesWalking;
    if (wins > 0 && away) ++winsWithPassengerAway;
    if (wins > 0 && wonAt < 0) wonAt = time;
  });
  ASSERT_EQ(wins, 1);
  ASSERT_GE(droppedAt, 0);
  EXPECT_GT(framesWalking, 0);
  EXPECT_EQ(winsWithPassengerAway, 0) << "won before the passenger got home";
  // The passenger's walk home takes its template's 2.5 s.
  EXPECT_GT(wonAt - droppedAt, 2.0f);
}

}  // namespace
}  // namespace autopilot_testing
