// The quest sequencer on a small level: the clock, the one-second hold, the road-race
// notice, the move from zone to zone and the end of the level.
#include "support/level_fixture.h"

#include "engine/core/log.h"
#include "game/quest/quest_goal_location.h"

namespace game_testing {
namespace {

// Each test builds a level, lets one short frame set the sequencer up, starts the quest step, then
// drives it frame by frame: it places the car or sets the clock, steps the runtime and reads the
// quest state, the HUD and the win and defeat counts. Nothing moves the quests between steps
// except a direct call such as Next_Quest.
class QuestSequenceTest : public LevelTest {
 protected:
  // Level 1: zone 0 at z = 100 wants +z (heading 90); zone 1 at x = 100, angle 90, wants +x.
  void BuildAndStart(std::vector<LevelSpec> levels = DefaultLevels()) {
    // Taken by value, so a test can alter its own copy of the default levels first. Changes have
    // to be made before this call, since the level is built from them here.
    Build(std::move(levels));
    engine::Runtime::Step(0.02f);  // the sequencer sets up before the first frame
    StartQuestStep();
  }
  SystemQuest& Quests() { return *SystemQuest::INSTANCE(); }
  // An empty reference counts as not shown, so a false result alone does not prove the object
  // exists. The tests that expect false also expect true for the same object at another moment.
  bool Shown(const engine::Ref<engine::GameObject>& o) const { return o && o->activeSelf(); }
};

TEST_F(QuestSequenceTest, TheClockIsDrawnBeforeItCountsDown) {
  // The total is rounded to whole seconds before it is split, so 59.6 gives 01:00 and not 00:60.
  // The 119.5 case tells the order: drawn after the 0.1 s countdown it would be 119.4 and read
  // 01:59.
  struct Case {
    float left;
    std::string text;
  } cases[] = {{65.4f, "01:05"}, {125, "02:05"}, {59.6f, "01:00"}, {119.5f, "02:00"}, {0.4f, "00:00"}, {600, "10:00"}};
  BuildAndStart();
  for (const Case& c : cases) {
    Quests().TIME_CURRENT_TO_FINISH(c.left);
    engine::Runtime::Step(0.1f);
    EXPECT_EQ(Text(hud->Text_Time_Finish), c.text) << c.left;
    EXPECT_NEAR(Quests().TIME_CURRENT_TO_FINISH(), c.left - 0.1f, 1e-4f);
  }
}

TEST_F(QuestSequenceTest, RunningOutOfTimeIsADefeatInTheSameFrameAndOnce) {
  std::vector<LevelSpec> levels = DefaultLevels();
  // The limit sits just above one 0.25 s frame, so the first frame leaves 0.01 and no defeat. It
  // also shows that the 0.02 s set-up frame costs no time: with 0.24 left, the first frame would
  // already lose.
  levels[0].timeLimit = 0.26f;
  BuildAndStart(levels);
  engine::Runtime::Step(0.25f);
  EXPECT_EQ(defeats, 0);
  engine::Runtime::Step(0.25f);  // 0.01 drawn, then below 0
  EXPECT_EQ(Text(hud->Text_Time_Finish), "00:00");
  EXPECT_EQ(defeats, 1);
  engine::Runtime::StepFrames(3, 0.25f);
  EXPECT_EQ(defeats, 1) << "the defeat's listener stops the driver";
  EXPECT_EQ(wins, 0);
}

TEST_F(QuestSequenceTest, AHeldGoalCompletesOnTheFourthQuarterSecondAndLeavingResetsTheHold) {
  BuildAndStart();
  // Heading 90 is +z, the way zone 0 wants. The frame that reaches the goal adds nothing to the
  // hold, so the two frames after it give 0.5 s and a half-filled ring; counting the first would
  // give 0.75.
  PlaceCar({0, 0, 100}, 90);
  engine::Runtime::Step(0.25f);  // reached
  EXPECT_TRUE(Quests().List_Quest[0].IS_WAITING_WIN);
  EXPECT_TRUE(Shown(hud->Fill_Time_GO));
  engine::Runtime::StepFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(hud->Fill_Amount_Time->fillAmount, 0.5f);

  PlaceCar({0, 0, 200}, 90);  // out for one frame
  engine::Runtime::Step(0.25f);
  EXPECT_FALSE(Quests().List_Quest[0].IS_WAITING_WIN);
  EXPECT_FALSE(Shown(hud->Fill_Time_GO));
  EXPECT_EQ(Quests().List_Quest[0].Current_Time, 0);

  PlaceCar({0, 0, 100}, 90);
  engine::Runtime::Step(0.25f);  // reached again: the hold starts from 0
  // The hold is now 0.75 s, and the next frame brings it to 1. Quarter seconds add up exactly in
  // binary floating point, so the result does not hang on rounding.
  engine::Runtime::StepFrames(3, 0.25f);
  EXPECT_EQ(Quests().index_Quest, 0) << "three frames after reaching it is not yet enough";
  engine::Runtime::Step(0.25f);
  EXPECT_TRUE(Quests().List_Quest[0].QUEST_COMPLETED);
  EXPECT_EQ(Quests().index_Quest, 1) << "a road race moves on at once";
  EXPECT_TRUE(InputManager::IS_LOOP_INPUT) << "a road race leaves the input gate open";
  EXPECT_FALSE(zones[0][0]->targetObj->activeSelf());
  EXPECT_TRUE(zones[0][1]->targetObj && zones[0][1]->targetObj->activeSelf()) << "the next zone in the same frame";
}

TEST_F(QuestSequenceTest, AWrongHeadingIsHintedWhileTheCarStandsSoAndHoldsNothing) {
  BuildAndStart();
  // The cast is unchecked and relies on quest 0 being a road race whose goal is a
  // QuestGoalLocation.
  auto& goal = static_cast<QuestGoalLocation&>(*Quests().List_Quest[0].quest_Goal);
  auto hinted = [this] { return Shown(hud->Panel_Notify_Wrong_Arrow_Direction); };
  auto hint = [this] { return Text(hud->Text_Notify_Wrong_Arrow_Direction); };
  // Read before any frame with the hint, to show below that the clock keeps running while the hint
  // is up.
  const float clock = Quests().Time_Current_To_Finish;

  PlaceCar({0, 0, 100}, -90);  // in the zone, facing the other way
  engine::Runtime::Step(0.1f);
  EXPECT_TRUE(hinted());
  EXPECT_NE(hint().find("turn round"), std::string::npos) << hint();
  EXPECT_TRUE(InputManager::IS_LOOP_INPUT) << "the player keeps steering";
  EXPECT_LT(Quests().Time_Current_To_Finish, clock);

  // Headings grow from +x toward +z, which is a turn to the left seen from above. From 45 the car
  // needs 45 degrees more to reach 90, hence left; from 150 it must lose 60, hence right.
  PlaceCar({0, 0, 100}, 45);  // straightening up: the wanted way lies to the left
  engine::Runtime::Step(0.1f);
  EXPECT_TRUE(hinted());
  EXPECT_NE(hint().find("turn left"), std::string::npos) << hint();
  EXPECT_FALSE(goal.IS_GOAL());

  // One 0.1 s frame reaches the goal but is far too short to complete the hold, so quest 0 is
  // still the current one for the checks that follow.
  PlaceCar({0, 0, 100}, 90);
  engine::Runtime::Step(0.1f);
  EXPECT_TRUE(goal.IS_GOAL());
  EXPECT_FALSE(hinted()) << "gone once the car faces the arrows";

  PlaceCar({0, 0, 100}, 150);
  engine::Runtime::Step(0.1f);
  EXPECT_NE(hint().find("turn right"), std::string::npos) << hint();
  // The heading stays wrong at 150, so it is leaving the zone, and not straightening up, that
  // takes the hint away.
  PlaceCar({0, 0, 200}, 150);
  engine::Runtime::Step(0.1f);
  EXPECT_FALSE(hinted()) << "gone once the car leaves the zone";
}

// The default level has two quests, so the second Next_Quest moves past the last one. That call
// hides the last zone but raises no win itself; the next frame finds no quest left and does.
TEST_F(QuestSequenceTest, TheLastAdvanceLeavesNoZoneAndTheNextFrameWins) {
  BuildAndStart();
  Quests().Next_Quest();
  EXPECT_TRUE(zones[0][1]->targetObj->activeSelf());
  Quests().Next_Quest();
  EXPECT_FALSE(zones[0][1]->targetObj->activeSelf());
  EXPECT_FALSE(zones[0][1]->arrowObj->activeSelf());
  EXPECT_EQ(wins, 0);
  engine::Runtime::Step(0.1f);
  EXPECT_EQ(wins, 1);
  engine::Runtime::StepFrames(3, 0.1f);
  EXPECT_EQ(wins, 1) << "the win's listener stops the driver";
}

TEST_F(QuestSequenceTest, ALevelWithoutQuestsIsWonOnTheFirstFrameOfTheQuestStep) {
  std::vector<LevelSpec> levels = DefaultLevels();
  // The zones stay in the level; with no quests, index 0 is already past the end, the same state
  // as after the last advance.
  levels[0].quests.clear();
  BuildAndStart(levels);
  engine::Runtime::Step(0.1f);
  EXPECT_EQ(wins, 1);
}

TEST_F(QuestSequenceTest, FewerZonesThanQuestsIsReportedAndTheLevelStillRuns) {
  std::vector<LevelSpec> levels = DefaultLevels();
  levels[0].quests.push_back(QUESTMODE::roadrace);
  // The capture has to exist before the level is built, because the mismatch is logged during
  // BuildAndStart.
  engine::Log::Capture log;
  BuildAndStart(levels);
  EXPECT_EQ(log.Count("2 zones for 3 quests"), 1u);
  // The third quest is kept with an empty goal instead of being dropped. The frame below runs on
  // quest 0, which has its zone, so it must bring neither a win nor a defeat.
  EXPECT_FALSE(Quests().List_Quest[2].quest_Goal);
  engine::Runtime::Step(0.1f);
  EXPECT_EQ(wins + defeats, 0);
}

TEST_F(QuestSequenceTest, EnablingABackwardZoneTurnsItsGroundArrowOver) {
  std::vector<LevelSpec> levels = DefaultLevels();
  // Set before the build so that the zone already has its mode when the start of the quest step
  // enables it.
  levels[0].zones[0].mode = ModeArrowDirection::backward;
  BuildAndStart(levels);
  ASSERT_TRUE(zones[0][0]->arrowGreenParticle);
  EXPECT_NEAR(zones[0][0]->arrowGreenParticle->transform().localEulerAngles().z, 180, 1e-3f);
  EXPECT_FLOAT_EQ(zones[0][0]->arrowObj->transform().localPosition().y, 3);
}

}  // namespace
}  // namespace game_testing
