// The screen arrow toward the active zone and the mini-map marker kept near the car.
#include "support/level_fixture.h"

#include "engine/input/screen.h"
#include "game/quest/arrow_direction_quest.h"
#include "game/quest/mini_map.h"
#include "game/quest/panel_mission.h"

namespace game_testing {
namespace {

// Adds nothing to LevelTest; it only gives these tests a suite name of their own.
class GuidanceTest : public LevelTest {};

// A camera at the origin looking along +z: +x is right on the screen, +y up.
TEST_F(GuidanceTest, TheScreenArrowPointsFromTheCarToTheTargetAndStaysInTheSafeArea) {
  Build();
  engine::GameObject& cameraObject = engine::GameObject::Create("Camera");
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  engine::GameObject& image = engine::GameObject::Create("Image_Arrow");
  engine::GameObject& target = engine::GameObject::Create("Target");
  ArrowDirectionQuest* arrow = ArrowDirectionQuest::INSTANCE();
  arrow->Cm_Main = engine::Ref<engine::Camera>(&camera);
  arrow->Image_Arrow = engine::Ref<engine::Transform>(&image.transform());
  arrow->distance = 20;
  arrow->Init_Arrow_Direction(&target.transform());
  // The car lies on the camera's axis, so it projects to the centre of the screen, and targets at
  // the same depth of 10 differ from it only by their offset in x and y.
  car->transform().position({0, 0, 10});
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // The margin is a fraction of the height and serves the left edge too. With a height of 1000, a
  // Safe_Margin of 0.05 and a Safe_Top of 0.1, m is 50 and the highest allowed y is 900 - 50 =
  // 850.
  const float m = arrow->Safe_Margin * h, top = (1 - arrow->Safe_Top) * h - m;

  // Names the coordinate to check. At an edge only the clamped one is known beforehand; the other
  // depends on the line from the car to the target.
  enum class Where { OnTarget, LeftEdge, TopEdge, BottomEdge };
  // Angles run anticlockwise from straight up: 90 is left, 180 down, 270 right. The last two rows
  // both project onto the car; the one 0.001 away is hidden and the one 30 away is shown, with
  // `distance` at 20 between them.
  struct Case {
    engine::Vector3 target;
    float angle;  // local z, degrees in [0, 360); -1: not checked
    bool shown;
    Where where;
  } cases[] = {
      {{1, 0, 10}, 270, true, Where::OnTarget},      // to the right: -90
      {{0, 1, 10}, 0, true, Where::OnTarget},        // straight up
      {{-500, 0, 10}, 90, true, Where::LeftEdge},    // beyond the left edge
      {{0, 500, 10}, 0, true, Where::TopEdge},       // above: below the clock's band
      {{500, 500, 10}, -1, true, Where::TopEdge},    // the top-right corner: off the mini-map
      {{0, -3, -10}, 180, true, Where::BottomEdge},  // behind and below the camera: at the bottom, pointing down
      {{0, 0, 10.001f}, 0, false, Where::OnTarget},  // the same point on screen
      {{0, 0, 40}, 0, true, Where::OnTarget},        // the same point, 30 deeper: still shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.target.x) + "," + std::to_string(c.target.y) + "," + std::to_string(c.target.z));
    target.transform().position(c.target);
    // Switched on before every row, so a hidden arrow is the work of this update and not left over
    // from the row before.
    image.SetActive(true);
    arrow->Update_Direction_Arrow();
    const engine::Vector3 onScreen = camera.WorldToScreenPoint(c.target);
    const engine::Vector3 at = image.transform().position();
    // The angle is skipped where the target falls on the car's own screen point and gives no
    // direction. The exact comparisons repeat the literals in the table, so a change to those rows
    // must be made here as well.
    if (c.angle >= 0 && c.target.z != 40 && c.target.z != 10.001f) {
      const float angle = std::fmod(image.transform().localEulerAngles().z + 360.0f, 360.0f);
      // Takes the shorter way round the circle: 359.9 against 0 counts as 0.1, not 359.9. Arrows
      // held at an edge get 5 degrees of tolerance because clamping shifts them off the target.
      EXPECT_NEAR(std::min(std::abs(angle - c.angle), 360 - std::abs(angle - c.angle)), 0,
                  c.where == Where::OnTarget ? 0.01f : 5);
    }
    EXPECT_EQ(image.activeSelf(), c.shown);
    switch (c.where) {
      case Where::OnTarget:
        EXPECT_NEAR(at.x, onScreen.x, 0.01f);
        EXPECT_NEAR(at.y, onScreen.y, 0.01f);
        break;
      case Where::LeftEdge: EXPECT_NEAR(at.x, m, 0.01f); break;
      case Where::TopEdge: EXPECT_NEAR(at.y, top, 0.01f); break;
      case Where::BottomEdge: EXPECT_NEAR(at.y, m, 0.01f); break;
    }
    // Overlap needs both conditions: the arrow with its margin may reach far right or high up, but
    // not both at once.
    EXPECT_FALSE(at.x + m > w * arrow->Safe_Mini_Map.x + 0.01f && at.y + m > h * arrow->Safe_Mini_Map.y + 0.01f)
        << "off the mini-map's corner";
  }
}

TEST_F(GuidanceTest, TheMiniMapMarkerStaysWithinItsRadiusOfTheCar) {
  Build();
  engine::GameObject& marker = engine::GameObject::Create("Marker");
  MiniMap* map = MiniMap::INSTANCE();
  map->Size_MiniMap = 50;
  // With a radius of 50, a zone 300 away is pulled in to 50 along the same direction, while one at
  // 49 keeps its place.
  struct Case {
    engine::Vector3 zone;
    engine::Vector3 expected;
  } cases[] = {
      {{300, 0, 0}, {50, 0, 0}},  // far: on the edge toward the zone
      {{0, 0, 50}, {0, 0, 50}},   // exactly the radius: on the edge
      {{49, 0, 0}, {49, 0, 0}},   // inside: not moved
  };
  car->transform().position({0, 0, 0});
  for (const Case& c : cases) {
    marker.transform().position(c.zone);
    // The marker must stand at the zone before this call, since its position is what gets recorded
    // as the zone's true place; the update then moves the marker itself.
    map->Init_MiniMap(&marker.transform());
    map->Update_Icon_Quest();
    const engine::Vector3 p = marker.transform().position();
    EXPECT_NEAR(glm::length(p - c.expected), 0, 1e-3f) << c.zone.x << "," << c.zone.z;
    // Compared exactly, because the update may move the marker but must leave the stored position
    // alone; later updates would otherwise start from the clamped point.
    EXPECT_EQ(map->orgin_Icon_Quest_Current, c.zone) << "the zone's true position is kept";
  }
}

// The map camera rides on the car but keeps north (+z) at the top of the picture.
TEST_F(GuidanceTest, TheMiniMapKeepsNorthUpHoweverTheCarTurns) {
  Build();
  engine::GameObject& mapCamera = engine::GameObject::Create("MiniMap_Camera");
  mapCamera.transform().SetParent(&car->transform(), false);
  mapCamera.transform().localPosition({0, 80, 0});
  mapCamera.transform().localEulerAngles({90, 0, 0});
  mapCamera.AddComponent<MiniMap>();
  // The same camera goes through all the angles without a reset, so a correction that added up
  // from frame to frame would show.
  for (float yaw : {0.0f, 90.0f, 200.0f, -45.0f}) {
    car->transform().eulerAngles({0, yaw, 0});
    engine::Runtime::StepFrames(1);
    const engine::Transform& t = mapCamera.transform();
    EXPECT_NEAR(glm::length(t.forward() - engine::Vector3(0, -1, 0)), 0, 1e-3f) << "looks down, car at " << yaw;
    // Looking down holds for any turn about the vertical, so only the up vector shows that the
    // picture has not turned with the car.
    EXPECT_NEAR(glm::length(t.up() - engine::Vector3(0, 0, 1)), 0, 1e-3f) << "north at the top, car at " << yaw;
  }
}

// Rounding comes before the split into minutes and seconds: 59.6 becomes 60 and reads 1:00, where
// rounding the seconds afterwards would give 0:60.
TEST(MissionTimeTextTest, WritesMinutesAndTwoDigitSeconds) {
  struct Case {
    float seconds;
    std::string text;
  } cases[] = {{120, "2:00"},   {60, "1:00"},    {125, "2:05"}, {90, "1:30"},
               {75.5f, "1:16"}, {59.6f, "1:00"}, {59, "0:59"},  {0, "0:00"}};
  for (const Case& c : cases) EXPECT_EQ(Mission_Time_Text(c.seconds), c.text) << c.seconds;
}

TEST_F(GuidanceTest, TheMissionPanelListsTheFirstQuestOnce) {
  engine::GameObject& panelObject = engine::GameObject::Create("Mission_Panel");
  // Inactive while its fields are filled in, so the panel is first enabled with its content
  // parent, time text and slot template in place.
  panelObject.SetActive(false);
  PanelMission& panel = panelObject.AddComponent<PanelMission>();
  panel.Transform_Content_Slot_Mission = engine::Ref<engine::Transform>(&panelObject.transform());
  panel.text_Time_Finish = engine::Ref<engine::Text>(&NewText("time"));
  // The label is a child of the slot, so each slot adds just one to the panel's childCount.
  panel.Template_Slot_Quest_Content =
      engine::Template::FromJson("slot", {{"name", "Slot"},
                                          {"components", {{{"type", "SlotQuestContent"}}}},
                                          {"children", {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}});
  std::vector<LevelSpec> levels = DefaultLevels();
  levels[0].timeLimit = 75.5f;
  // The panel is handed to the controller through the callback, and by the time Build returns it
  // must be open and filled, with no frame stepped.
  Build(levels, false, [&](GamePlayController& c) { c.Mission_Panel = engine::Ref<engine::GameObject>(&panelObject); });

  EXPECT_TRUE(panelObject.activeSelf());
  EXPECT_EQ(Text(panel.text_Time_Finish), "1:16");
  ASSERT_EQ(panelObject.transform().childCount(), 1u);
  // Closing and reopening enables the panel a second time, which must not add another slot.
  panelObject.SetActive(false);
  panelObject.SetActive(true);
  EXPECT_EQ(panelObject.transform().childCount(), 1u) << "filled once";
}

}  // namespace
}  // namespace game_testing
