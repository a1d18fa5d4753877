// The autopilot on a real Bullet world: it drives the car rig through the input axes to
// each kind of zone, stops inside facing the allowed way and holds for the second; a car
// that starts in a zone facing the wrong way is hinted so and comes back the right way.
#include <cmath>
#include <string>

#include "city_fixture.h"
#include "game/quest/system_quest.h"
#include "game/vehicle/car_health.h"

namespace autopilot_testing {
namespace {

using game_testing::LevelSpec;
using game_testing::ZoneSpec;

struct DriveCase {
  std::string name;
  ZoneSpec zone;
  bool hinted;  // the wrong-way hint was shown on the way
};

class AutopilotDriveTest : public CityTest {};

TEST_F(AutopilotDriveTest, StopsInTheZoneFacingAnAllowedWay) {
  const DriveCase cases[] = {
      {"angle 0, forward: +z on the far street", {{102, 0, 25}, 0, ModeArrowDirection::foward}, false},
      {"angle 0, backward: -z after a right turn", {{48, 0, 75}, 0, ModeArrowDirection::backward}, false},
      {"angle 90, forward: +x at the first crossing", {{25, 0, 48}, 90, ModeArrowDirection::foward}, false},
      {"angle 90, backward: -x, where exactly -x is refused", {{75, 0, 52}, 90, ModeArrowDirection::backward}, false},
      {"starting in the zone facing the wrong way", {{2, 0, 14}, 0, ModeArrowDirection::backward}, true},
      {"a dead end, left facing back: turns round at its end",
       {{125, 0, 52}, 90, ModeArrowDirection::backward, 3},
       false},
  };
  for (const DriveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    BuildCity(LevelSpec{"Level_1", {c.zone}, {QUESTMODE::roadrace}, 120, {2, 0, 10}});
    bool hinted = false;
    DriveUntilWon(90, [&] { hinted = hinted || hud->Panel_Notify_Wrong_Arrow_Direction->activeSelf(); });
    ASSERT_EQ(wins, 1) << "car at " << rig.root->transform().position().x << ", " << rig.root->transform().position().z
                       << " heading " << HeadingOf(rig.root->transform().forward());
    EXPECT_EQ(hinted, c.hinted);
    EXPECT_GT(rig.root->transform().position().y, -1) << "left the streets";
    EXPECT_FLOAT_EQ(rig.health->m_Current_Health, rig.health->m_Max_Health) << "hit something";
  }
}

TEST_F(AutopilotDriveTest, DrivesALevelOfSeveralZonesInTurn) {
  BuildCity(LevelSpec{"Level_1",
                      {{{25, 0, 48}, 90}, {{102, 0, 75}, 0}, {{48, 0, 25}, 0, ModeArrowDirection::backward}},
                      {QUESTMODE::roadrace, QUESTMODE::roadrace, QUESTMODE::roadrace},
                      150,
                      {2, 0, 10}});
  DriveUntilWon(150);
  ASSERT_EQ(wins, 1);
  EXPECT_EQ(SystemQuest::INSTANCE()->Count_QUEST_COMPLETED, 3);
  EXPECT_GT(SystemQuest::INSTANCE()->Time_Current_To_Finish, 30) << "a new player's time limit is met with room";
}

}  // namespace
}  // namespace autopilot_testing
