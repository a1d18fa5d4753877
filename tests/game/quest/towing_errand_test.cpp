// The towing errands on a real physics world with the player's car rig: the broken cars
// stand in the city from the level's set-up, the hook happens at the pickup's completion
// with the cap 2 lower, the broken car follows on its rope, and at the destination it is
// left standing exactly at the point with the last rope segment on it.
#include "errand_fixture.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "game/city/bad_car.h"
#include "game/city/hinge_joint_day.h"
#include "game/quest/quest_goal_car.h"
#include "game/vehicle/car_rig.h"
#include "game/vehicle/input_manager.h"

namespace errand_testing {
namespace {

class TowingTest : public ErrandTest {
 protected:
  void TearDown() override {
    engine::Input::ClearAxisOverride("Vertical");
    ErrandTest::TearDown();
  }

  // The level on a ground, with the player's car rig (cap 9 m/s) in the place of the
  // bare car. Broken cars stand 6 m right of their zone, facing +x.
  void BuildTowing(const std::vector<QUESTMODE>& modes) {
    engine::GameObject& ground = engine::GameObject::Create("Ground");
    ground.transform().position({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {400, 1, 400};
    ZonePoints points;
    points.badCar = {6, 0, 0};
    BuildErrands(modes, points, [this](GamePlayController&) {
      rig = BuildPlayerCar({0, 0, -20}, engine::IdentityRotation(), {0.8f, 0.1f, 0.1f, 1}, 60);
      ManagerObjectGameplay::INSTANCE()->Car_Transform = engine::Ref<engine::Transform>(&rig.root->transform());
      car = rig.root;
    });
  }

  static float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

  PlayerCarRig rig;
};

TEST_F(TowingTest, EveryBrokenCarStandsAtItsPointFromTheStart) {
  BuildTowing({QUESTMODE::getcar, QUESTMODE::getcar});
  engine::Runtime::Step(kFrame);  // set-up
  std::vector<BadCar*> cars = engine::FindObjectsOfType<BadCar>();
  ASSERT_EQ(cars.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto& goal = dynamic_cast<QuestGoalGetCar&>(*Quests().List_Quest[static_cast<std::size_t>(i)].quest_Goal);
    ASSERT_TRUE(goal.BAD_CAR);
    const Vector3 point = zones[0][static_cast<std::size_t>(i)]->Get_Position_Point_Bad_Car();
    const Vector3 at = goal.BAD_CAR->transform().position();
    EXPECT_NEAR(at.x, point.x, 1e-3f);
    EXPECT_NEAR(at.z, point.z, 1e-3f);
    EXPECT_NEAR(at.y, point.y, 0.05f);
    EXPECT_GT(glm::dot(goal.BAD_CAR->transform().forward(), Vector3{1, 0, 0}), 0.999f);
  }
  auto& first = dynamic_cast<QuestGoalGetCar&>(*Quests().List_Quest[0].quest_Goal);
  auto& second = dynamic_cast<QuestGoalGetCar&>(*Quests().List_Quest[1].quest_Goal);
  EXPECT_NE(first.BAD_CAR.get(), second.BAD_CAR.get()) << "each pickup hooks its own";
}

TEST_F(TowingTest, HookTowAndLeaveTheBrokenCar) {
  BuildTowing({QUESTMODE::getcar, QUESTMODE::servecar});
  SetUpAndStart();
  CarHelper& hitch = *rig.hitch;
  BadCar* bad = engine::FindObjectOfType<BadCar>();
  ASSERT_NE(bad, nullptr);
  engine::Rigidbody* badBody = bad->_Rigidbody.get();
  const float fullCap = rig.controller->MaxVelocityVariable;
  ASSERT_FLOAT_EQ(fullCap, 9);

  // The hook comes with the completion, before any button.
  HoldInZone(0);
  EXPECT_EQ(Quests().index_Quest, 0);
  EXPECT_TRUE(Shown(hud->Panel_Dialog_Quest_Car));
  EXPECT_TRUE(Shown(hud->Button_Get_Car));
  EXPECT_FALSE(Shown(hud->Button_Serve_Car));
  EXPECT_EQ(Text(hud->Text_Description_Dialog_Quest_Car), "say 0");
  EXPECT_FLOAT_EQ(rig.controller->MaxVelocityVariable, fullCap - 2);
  EXPECT_EQ(hitch.bad_Car_GO_Selected.get(), badBody);
  EXPECT_LT(Distance(bad->transform().position(), hitch.Position_Diem_Moc_Xe()), 1e-4f);
  EXPECT_GT(glm::dot(bad->transform().forward(), hitch.Diem_Moc_Xe->forward()), 0.9999f);
  struct Link {
    const char* joint;
    engine::Ref<engine::HingeJoint> CarHelper::*field;
    const engine::Rigidbody* to;
  };
  auto segmentBody = [&](engine::Ref<engine::HingeJoint> CarHelper::*field) {
    return (hitch.*field)->gameObject().GetComponent<engine::Rigidbody>();
  };
  const Link chain[] = {
      {"day1_Foward", &CarHelper::day1_Foward, rig.body},
      {"day1_Backward", &CarHelper::day1_Backward, segmentBody(&CarHelper::day2_Foward)},
      {"day2_Foward", &CarHelper::day2_Foward, segmentBody(&CarHelper::day1_Foward)},
      {"day2_Backward", &CarHelper::day2_Backward, segmentBody(&CarHelper::day3_Foward)},
      {"day3_Foward", &CarHelper::day3_Foward, segmentBody(&CarHelper::day2_Foward)},
      {"day3_Backward", &CarHelper::day3_Backward, badBody},
  };
  for (const Link& l : chain) {
    SCOPED_TRACE(l.joint);
    ASSERT_TRUE(hitch.*l.field);
    EXPECT_EQ((hitch.*l.field)->connectedBody.get(), l.to);
  }
  engine::Ref<engine::GameObject> segment1(&hitch.day1_Foward->gameObject());
  engine::Ref<engine::GameObject> segment2(&hitch.day2_Foward->gameObject());
  engine::Ref<engine::GameObject> segment3(&hitch.day3_Foward->gameObject());

  // The clock stands still while the dialog holds the input, and runs again after it.
  const float clock = Quests().Time_Current_To_Finish;
  engine::Runtime::StepFrames(60, kFrame);
  EXPECT_EQ(Quests().Time_Current_To_Finish, clock) << "the player cannot drive";

  engine::Audio::ClearPlayed();
  Press("Button_Nhan_Xe");
  EXPECT_EQ(Quests().index_Quest, 1);
  EXPECT_TRUE(InputManager::IS_LOOP_INPUT);
  engine::Runtime::Step(kFrame);
  EXPECT_LT(Quests().Time_Current_To_Finish, clock);
  EXPECT_FALSE(Shown(hud->Panel_Dialog_Quest_Car));
  EXPECT_EQ(Count(Played(), "handover"), 1);
  EXPECT_FLOAT_EQ(rig.controller->MaxVelocityVariable, fullCap - 2) << "the button leaves the cap lowered";

  // Tow it to the next zone: the broken car follows on its rope at the lowered cap.
  engine::Input::SetAxisOverride("Vertical", 1);
  float fastest = 0;
  int frames = 0;
  while (rig.root->transform().position().z < 57 && frames < 1500) {
    engine::Runtime::Step(kFrame);
    ++frames;
    fastest = std::max(fastest, glm::length(rig.body->velocity()));
    ASSERT_LT(Distance(bad->transform().position(), rig.root->transform().position()), 9.0f) << "frame " << frames;
  }
  ASSERT_LT(frames, 1500) << "the car did not get there";
  EXPECT_LE(fastest, fullCap - 2 + 0.3f);
  EXPECT_GT(fastest, fullCap - 2 - 1);
  EXPECT_GT(bad->transform().position().z, 40) << "dragged along";
  engine::Input::SetAxisOverride("Vertical", 0);
  QUEST& serve = Quests().List_Quest[1];
  for (frames = 0; !serve.QUEST_COMPLETED && frames < 300; ++frames) engine::Runtime::Step(kFrame);
  ASSERT_TRUE(serve.QUEST_COMPLETED) << "the car came to rest at " << rig.root->transform().position().z;

  // Left at the destination: exactly at the point, facing its way, frozen, cap restored.
  const Vector3 point = zones[0][1]->Get_Position_Point_Bad_Car();
  const Vector3 facing = zones[0][1]->Get_DirectionFoward_Of_Point_Bad_Car();
  auto standsAtThePoint = [&] {
    EXPECT_LT(Distance(bad->transform().position(), point), 1e-5f);
    EXPECT_GT(glm::dot(bad->transform().forward(), facing), 0.99999f);
  };
  standsAtThePoint();
  EXPECT_TRUE(badBody->isKinematic);
  EXPECT_FLOAT_EQ(rig.controller->MaxVelocityVariable, fullCap);
  EXPECT_TRUE(Shown(hud->Panel_Dialog_Quest_Car));
  EXPECT_TRUE(Shown(hud->Button_Serve_Car));
  EXPECT_FALSE(Shown(hud->Button_Get_Car));
  EXPECT_EQ(Text(hud->Text_Description_Dialog_Quest_Car), "say 1");
  EXPECT_FALSE(hitch.day1_Foward || hitch.day1_Backward || hitch.day2_Foward || hitch.day2_Backward);
  EXPECT_FALSE(hitch.bad_Car_GO_Selected);

  engine::Runtime::StepFrames(50, kFrame);
  EXPECT_FALSE(segment1);
  EXPECT_FALSE(segment2);
  ASSERT_TRUE(segment3) << "the last segment stays on the broken car";
  EXPECT_EQ(hitch.day3_Backward->connectedBody.get(), badBody);
  standsAtThePoint();

  Press("Button_Giao_Xe");
  EXPECT_EQ(Quests().index_Quest, 2);
  EXPECT_TRUE(InputManager::IS_LOOP_INPUT);
  engine::Runtime::Step(kFrame);
  EXPECT_EQ(wins, 1);
}

// A scene whose spawner lacks the broken car's template: the pickup says so at set-up
// and at completion, its dialog still opens and the level goes on.
TEST_F(TowingTest, APickupWithoutItsBrokenCarStillOpensItsDialog) {
  engine::Log::Capture log;
  BuildTowing({QUESTMODE::getcar, QUESTMODE::servecar});
  Spawner::INSTANCE()->Template_Bad_Car = engine::Template();
  SetUpAndStart();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Spawner: no Template_Bad_Car"));
  HoldInZone(0);
  EXPECT_EQ(log.Count("QuestGoalGetCar: this quest has no broken car"), 1u);
  EXPECT_TRUE(Shown(hud->Button_Get_Car));
  EXPECT_FALSE(rig.hitch->bad_Car_GO_Selected);
  Press("Button_Nhan_Xe");
  EXPECT_EQ(Quests().index_Quest, 1);
}

}  // namespace
}  // namespace errand_testing
