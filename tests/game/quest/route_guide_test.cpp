// The way shown to the zone: its turns and the line the player reads, and the route on
// the small city's streets, entering the zone from the side it must be faced from, drawn
// on the mini-map and at the next turn, and planned again once the car leaves it.
#include "autopilot/city_fixture.h"

#include <gtest/gtest.h>

#include "game/quest/route_guide.h"
#include "game/quest/zone.h"

namespace {

using engine::Vector3;

TEST(RouteTurnsTest, NamesEachTurnAndTheWayToTheStop) {
  // North, a right turn (east), a slight bend, a left turn (north), a turn round, south.
  const std::vector<Vector3> line{{0, 0, 0},    {0, 0, 50},    {50, 0, 50}, {100, 0, 60},
                                  {150, 0, 60}, {150, 0, 110}, {150, 0, 80}};
  const std::vector<bool> back{false, false, false, false, false, true, false};
  const std::vector<RouteTurn> turns = route_guide::TurnsOf(line, back);
  ASSERT_EQ(turns.size(), 3u) << "the 11 degree bend is no turn";
  EXPECT_EQ(turns[0].way, TurnWay::Right);
  EXPECT_EQ(turns[0].index, 1);
  EXPECT_EQ(turns[1].way, TurnWay::Left);
  EXPECT_EQ(turns[1].index, 4);
  EXPECT_EQ(turns[2].way, TurnWay::Back);
  EXPECT_EQ(turns[2].out, Vector3(0, 0, -1)) << "a turn round points back";

  struct Case {
    int turn;  // index into turns, -1: none left
    float toTurn, toStop;
    Vector3 facing;
    std::string text;
  } cases[] = {
      {0, 43, 200, {0, 0, 1}, "turn right in 40 m"},
      {1, 5, 200, {0, 0, 1}, "turn left here"},
      {2, 260, 300, {0, 0, 1}, "turn round in 250 m"},
      {-1, 0, 64, {1, 0, 0}, "stop in 60 m, facing east"},
      {-1, 0, 2, {0, 0, -1}, "stop here, facing south"},
      {-1, 0, 3, {0, 0, -1}, "stop in 5 m, facing south"},
      {-1, 0, 20, {-0.9f, 0, 0.3f}, "stop in 20 m, facing west"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(route_guide::Instruction(c.turn < 0 ? nullptr : &turns[static_cast<std::size_t>(c.turn)], c.toTurn,
                                       c.toStop, c.facing),
              c.text);
}

class RouteGuideTest : public autopilot_testing::CityTest {
 protected:
  RouteGuide& Guide() { return *engine::FindObjectOfType<RouteGuide>(); }
  void Frames(int n) { engine::Runtime::StepFrames(n, kFrame); }
};

TEST_F(RouteGuideTest, ShowsTheWayAlongTheStreetsIntoTheZoneFromTheSideItWants) {
  // The zone on the street x = 50 between z = 50 and 100, faced -z: the car, at (2, 10)
  // facing +z, goes north, right at (0, 100), right again at (50, 100) and south into it.
  BuildCity({"Level_1", {{{48, 0, 75}, 0, ModeArrowDirection::backward}}, {QUESTMODE::roadrace}, 120, {2, 0, 10}});
  pilot->enabled(false);  // the car stands
  Frames(2);
  RouteGuide& guide = Guide();
  ASSERT_TRUE(guide.hasRoute());
  const streets::Route route = guide.Remaining();
  ASSERT_EQ(route.points.size(), 4u) << "the crossing on the way, the two turns, the stop";
  EXPECT_NEAR(glm::length(route.points[1] - Vector3(0, 0, 100)), 0, 0.1f);
  EXPECT_NEAR(glm::length(route.points[2] - Vector3(50, 0, 100)), 0, 0.1f);
  const Zone& zone = *RouteGuide::ZoneAhead();
  EXPECT_TRUE(zone.Get_Location_Zone().Contains(route.points.back())) << "it ends in the zone";
  EXPECT_TRUE(zone.GetArrowDirectionOnLocationStat().Check_Right_Arrow_Direction(HeadingOf(guide.target().facing)));
  EXPECT_LT(guide.target().goal.direction.z, -0.9f) << "entered going south";

  ASSERT_EQ(guide.turns().size(), 2u);
  EXPECT_EQ(guide.turns()[0].way, TurnWay::Right);
  EXPECT_EQ(guide.instruction(), "turn right in 90 m");
  // The screen arrow's point lies ahead on the street the car is on, not across the block.
  EXPECT_NEAR(guide.GuidePoint().x, 0, 1.5f) << "from where the car stands, 2 m right of the centre";
  EXPECT_NEAR(guide.GuidePoint().z, 10 + RouteGuide::kGuideAhead, 1);

  // Drawn: four pieces of line and two arrows on the map, the next turn on the road.
  const RouteMarks& marks = guide.marks();
  EXPECT_EQ(marks.shownPieces(), 4);
  EXPECT_EQ(marks.shownArrows(), 2);
  ASSERT_NE(marks.groundArrow(), nullptr);
  EXPECT_TRUE(marks.groundArrow()->activeSelf());
  EXPECT_NEAR(marks.groundArrow()->transform().position().z, 100, 0.1f);
  EXPECT_GT(marks.groundArrow()->transform().forward().x, 0.99f) << "pointing east, the way on";
}

TEST_F(RouteGuideTest, PlansAgainOnceTheCarHasLeftTheRouteForAWhile) {
  BuildCity({"Level_1", {{{48, 0, 75}, 0, ModeArrowDirection::backward}}, {QUESTMODE::roadrace}, 120, {2, 0, 10}});
  pilot->enabled(false);
  Frames(2);
  const int first = Guide().generation();
  // Onto the southern street, 25 m off the route, facing east.
  rig.root->transform().position({27, 0.5f, 2});
  rig.root->transform().eulerAngles({0, 90, 0});
  Frames(30);
  EXPECT_EQ(Guide().generation(), first) << "not at once: a car cutting a corner stays on its route";
  Frames(90);
  EXPECT_GT(Guide().generation(), first);
  const streets::Route route = Guide().Remaining();
  ASSERT_FALSE(route.points.empty());
  EXPECT_NEAR(route.points[0].x, 50, 0.1f) << "on from where the car is now: east to the next crossing";
}

// The guided autopilot drives on the way shown, as keys, to the zone's side it wants.
TEST_F(RouteGuideTest, TheGuidedAutopilotDrivesTheWayShownIntoTheZone) {
  BuildCity({"Level_1", {{{48, 0, 75}, 0, ModeArrowDirection::backward}}, {QUESTMODE::roadrace}, 120, {2, 0, 10}});
  pilot->Keys = pilot->Guided = true;
  DriveUntilWon(90);
  ASSERT_EQ(wins, 1) << "car at " << rig.root->transform().position().x << ", " << rig.root->transform().position().z;
  EXPECT_FLOAT_EQ(rig.health->m_Current_Health, rig.health->m_Max_Health) << "hit something";
}

}  // namespace
