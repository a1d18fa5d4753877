// Timed skills and the car's pickups: the shield and double coins run out on scaled
// time, pickups restart them, coins count double while the skill runs.
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "game/vehicle/car_skill.h"
#include "support/vehicle_fixture.h"

namespace vehicle_testing {
namespace {

class SkillTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    rig = SettledCar();
    effect = &engine::GameObject::Create("Shield effect");
    effect->SetActive(false);
    rig.skill->Effect_Shield = engine::Ref<engine::GameObject>(effect);
  }
  // A pickup trigger on the car; true when the car took (destroyed) it.
  bool Pickup(const std::string& tag) {
    engine::Ref<engine::GameObject> pickup(&Box(tag, {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 0, true));
    Steps(2);
    return !pickup;
  }
  static void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }
  PlayerCarRig rig;
  engine::GameObject* effect = nullptr;
};

TEST_F(SkillTest, ShieldRunsOutAndAPickupRestartsTheFullDuration) {
  EXPECT_EQ(CarSkill::Instance(), rig.skill);
  ASSERT_TRUE(Pickup("shield"));
  EXPECT_TRUE(rig.skill->IS_HAVE_SHIELD);
  EXPECT_TRUE(effect->activeSelf());
  Seconds(6);
  EXPECT_NEAR(rig.skill->GetShieldPercent(), 0.4f, 0.01f);
  ASSERT_TRUE(Pickup("shield"));  // back to the full 10 s, not 14
  EXPECT_NEAR(rig.skill->ShieldTimer, 10, 0.05f);
  engine::Time::timeScale(0);  // paused: the timer stands
  Seconds(20);
  EXPECT_NEAR(rig.skill->ShieldTimer, 10, 0.05f);
  engine::Time::timeScale(1);
  Seconds(9.9f);
  EXPECT_TRUE(rig.skill->IS_HAVE_SHIELD);
  Seconds(0.2f);
  EXPECT_FALSE(rig.skill->IS_HAVE_SHIELD);
  EXPECT_FALSE(effect->activeSelf());
}

TEST_F(SkillTest, CoinsCountDoubleUntilTheTimerRunsOut) {
  struct Step {
    float wait;  // seconds before the pickup
    int gained;
  } steps[] = {{0, 1}, {0, 2}, {19.8f, 2}, {0.3f, 1}};
  int expected = 0;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("pickup " + std::to_string(i));
    if (i == 1) rig.skill->Use_X2Coin();
    Seconds(steps[i].wait);
    ASSERT_TRUE(Pickup("coin"));
    expected += steps[i].gained;
    EXPECT_EQ(controller->USER_STAT().COIN(), expected);
    EXPECT_EQ(engine::Prefs::GetInt("coin"), expected);
  }
  EXPECT_FALSE(rig.skill->IS_X2_COIN);
}

TEST_F(SkillTest, PeopleAndTrafficWithoutTheirBehavioursAndOtherTagsAreLeftAlone) {
  for (const char* tag : {"person", "cartraffic", "Untagged"}) {
    SCOPED_TRACE(tag);
    engine::Log::Capture log;
    EXPECT_FALSE(Pickup(tag));
    EXPECT_FALSE(log.Contains("ok traffic"));
    EXPECT_EQ(rig.health->m_Current_Health, 200);
    EXPECT_EQ(losses, 0);
  }
}

}  // namespace
}  // namespace vehicle_testing
