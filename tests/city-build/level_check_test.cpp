// The level check on a small city built in code: one street along z, a level object
// with a start point and zones, and one fault per case.
#include <functional>

#include "city_fixture.h"
#include "game/session/level_check.h"
#include "game/city/street_graph.h"
#include "game/quest/system_quest.h"
#include "game/quest/zone.h"
#include "game/session/gameplay_controller.h"
#include "game/session/level_controller.h"

namespace {

using city_testing::CityTest;
using engine::GameObject;
using engine::Vector3;

// What one case of the table may change before the scene is set up.
struct Level {
  // All pointers are non-owning and are set by Build before a case sees them. object is the entry
  // in List_Level; the others point at its components, or at components and objects below it.
  GameObject* object = nullptr;
  LevelController* layout = nullptr;
  SystemQuest* quests = nullptr;
  Zone* zone = nullptr;
  GameObject* start = nullptr;
};

// Build makes a scene that is expected to give no fault, applies one case's change to it, and only
// then activates the controller. Any line CheckLevels returns is therefore owed to that change, so
// a new rule in the check must still accept this base scene, or the base scene must be extended to
// meet it.
class LevelCheckTest : public CityTest {
 protected:
  // A street from (0, -50) to (0, 50) in a city 120 m across; the level starts on it and
  // its one quest's zone lies on it too.
  void Build(const std::function<void(Level&, GamePlayController&, StreetGraph*&)>& breakIt) {
    GameObject& street = GameObject::Create("Street Graph");
    StreetGraph* graph = &street.AddComponent<StreetGraph>();
    // The centre line is x = 0. Edges holds indices into Nodes, so {0, 1} joins the two ends.
    graph->Nodes = {{0, 0, -50}, {0, 0, 50}};
    graph->Edges = {{0, 1}};
    // The bounds reach 10 m past both street ends, which lets a point be off the street and still
    // inside the city.
    graph->City_Min = {-60, 0, -60};
    graph->City_Max = {60, 0, 60};

    GameObject& holder = GameObject::Create("Controller");
    // Kept inactive while its fields and level list are filled; the last line of Build activates
    // it, after the case has made its change.
    holder.SetActive(false);
    auto& controller = holder.AddComponent<GamePlayController>();
    controller.IS_TESTER = true;  // leaves the level objects as they are

    Level level;
    level.object = &GameObject::Create("Level_1");
    level.object->SetActive(false);
    level.layout = &level.object->AddComponent<LevelController>();
    level.quests = &level.object->AddComponent<SystemQuest>();
    // The star thresholds are measured against this limit, so a case that sets them must reckon
    // with 60.
    level.quests->Const_Time_Finish_Level = 60;
    QUEST q;
    // The mode has to be set: a default QUEST has mode 0, which the check reports as unknown, as
    // the second case of the table shows.
    q.Quest_Mode = QUESTMODE::roadrace;
    level.quests->List_Quest.push_back(q);
    level.start = &GameObject::Create("Start");
    level.start->transform().SetParent(&level.object->transform());
    // 2 m beside the centre line still counts as on the street; the case that moves the start to x
    // = 10 does not.
    level.start->transform().position({2, 0, -40});
    level.layout->Point_Start_Of_CAR = engine::Ref<engine::Transform>(&level.start->transform());
    GameObject& zoneObject = GameObject::Create("Zone_1");
    zoneObject.transform().SetParent(&level.object->transform());
    zoneObject.transform().position({2, 0, 30});
    level.zone = &zoneObject.AddComponent<Zone>();
    // With the zone at (2, 30) the rectangle runs from x = 2 - 4 = -2 to 2 + 4 = 6, and from z =
    // 30 - 6 = 24 to 30 + 6 = 36. The corners in the expected texts follow from these numbers.
    level.zone->delta_X_Left = level.zone->delta_X_Right = 4;
    level.zone->delta_Z_Bottom = level.zone->delta_Z_Top = 6;
    // Zones pair with quests by position in their lists, so one quest needs exactly one zone here.
    level.layout->List_Zone_In_City.emplace_back(level.zone);
    controller.List_Level.emplace_back(level.object);

    // The graph pointer goes in by reference: a case sets it to null to ask for a scene without a
    // street graph.
    breakIt(level, controller, graph);
    // Removed at once, not at the end of a frame, so the graph is already gone when the controller
    // is activated and the check runs.
    if (!graph) engine::Runtime::DestroyImmediate(street);
    holder.SetActive(true);
  }
};

TEST_F(LevelCheckTest, EachFaultIsOneLineNamingTheLevel) {
  struct Case {
    const char* what;
    std::function<void(Level&, GamePlayController&, StreetGraph*&)> breakIt;
    // Compared as a whole, so number, order and wording of the lines all count. Levels, quests and
    // zones are numbered from 1: List_Quest[0] is "quest 1".
    std::vector<std::string> faults;
  } cases[] = {
      {"a sound level", [](Level&, GamePlayController&, StreetGraph*&) {}, {}},
      {"a quest without a zone",
       [](Level& l, GamePlayController&, StreetGraph*&) { l.quests->List_Quest.push_back(QUEST()); },
       {"level 1 (Level_1): has 2 quests but 1 zones",
        "level 1 (Level_1): quest 2: Quest_Mode 0 is not a quest mode (roadrace to servecar)"}},
      {"a quest mode the game does not know",
       [](Level& l, GamePlayController&, StreetGraph*&) { l.quests->List_Quest[0].Quest_Mode = QUESTMODE{9}; },
       {"level 1 (Level_1): quest 1: Quest_Mode 9 is not a quest mode (roadrace to servecar)"}},
      {"a zone of no width",
       [](Level& l, GamePlayController&, StreetGraph*&) { l.zone->delta_X_Right = -4; },
       {"level 1 (Level_1): zone 1 (quest 1): delta_X_Left + delta_X_Right is 0: the zone has no width"}},
      {"a zone of negative depth",
       [](Level& l, GamePlayController&, StreetGraph*&) { l.zone->delta_Z_Bottom = l.zone->delta_Z_Top = -1; },
       {"level 1 (Level_1): zone 1 (quest 1): delta_Z_Bottom + delta_Z_Top is -2: the zone has no depth"}},
      {"a zone at 45 degrees",
       [](Level& l, GamePlayController&, StreetGraph*&) {
         l.zone->transform().localEulerAngles({0, 45, 0});
       },
       {"level 1 (Level_1): zone 1 is turned 45 degrees (0 or 90 only)"}},
      {"a zone at 90 degrees is fine",
       [](Level& l, GamePlayController&, StreetGraph*&) {
         l.zone->transform().localEulerAngles({0, 90, 0});
       },
       {}},
      {"a zone outside the city",
       [](Level& l, GamePlayController&, StreetGraph*&) {
         // The rectangle moves along: z runs from 90 - 6 = 84 to 90 + 6 = 96, beyond the bound of
         // 60. The centre and two opposite corners are reported separately, hence three lines.
         l.zone->transform().position({2, 0, 90});
       },
       {"level 1 (Level_1): zone 1 [2, 90] is outside the city",
        "level 1 (Level_1): zone 1 rectangle [-2, 84] is outside the city",
        "level 1 (Level_1): zone 1 rectangle [6, 96] is outside the city"}},
      {"a zone rectangle over the edge",
       [](Level& l, GamePlayController&, StreetGraph*&) { l.zone->delta_Z_Top = 40; },
       {"level 1 (Level_1): zone 1 rectangle [6, 70] is outside the city"}},
      {"a cake errand without its house and contact points",
       [](Level& l, GamePlayController&, StreetGraph*&) { l.quests->List_Quest[0].Quest_Mode = QUESTMODE::servecake; },
       {"level 1 (Level_1): zone 1 (servecake) has no house point",
        "level 1 (Level_1): zone 1 (servecake) has no contact point"}},
      {"a tow without its broken-car point",
       [](Level& l, GamePlayController&, StreetGraph*&) { l.quests->List_Quest[0].Quest_Mode = QUESTMODE::getcar; },
       {"level 1 (Level_1): zone 1 (getcar) has no broken-car point"}},
      {"a passenger's house outside the city",
       [](Level& l, GamePlayController&, StreetGraph*&) {
         // This mode needs both points, so both are supplied; otherwise a missing one would add
         // its own line. Only the house, at x = 70, lies past the bound of 60.
         l.quests->List_Quest[0].Quest_Mode = QUESTMODE::getperson;
         for (auto [point, at] : {std::pair{&l.zone->Point_House, engine::Vector3(70, 0, 30)},
                                  std::pair{&l.zone->Point_TiepXuc, engine::Vector3(5, 0, 30)}}) {
           GameObject& go = GameObject::Create("Point");
           go.transform().SetParent(&l.object->transform());
           go.transform().position(at);
           *point = engine::Ref<engine::Transform>(&go.transform());
         }
       },
       {"level 1 (Level_1): zone 1 house point [70, 30] is outside the city"}},
      {"a missing zone",
       [](Level& l, GamePlayController&, StreetGraph*&) { l.layout->List_Zone_In_City[0].reset(); },
       {"level 1 (Level_1): zone 1 is missing"}},
      {"a start beside the street",
       [](Level& l, GamePlayController&, StreetGraph*&) {
         l.start->transform().position({10, 0, -40});
       },
       {"level 1 (Level_1): start point [10, -40] is not on a street"}},
      {"a start outside the city",
       [](Level& l, GamePlayController&, StreetGraph*&) {
         // 10 m outside the bound at z = -60 and 20 m past the street's end at z = -50, so both
         // rules report it.
         l.start->transform().position({0, 0, -70});
       },
       {"level 1 (Level_1): start point [0, -70] is outside the city",
        "level 1 (Level_1): start point [0, -70] is not on a street"}},
      {"no start point",
       [](Level& l, GamePlayController&, StreetGraph*&) { l.layout->Point_Start_Of_CAR.reset(); },
       {"level 1 (Level_1): has no start point"}},
      {"no time limit",
       [](Level& l, GamePlayController&, StreetGraph*&) { l.quests->Const_Time_Finish_Level = 0; },
       {"level 1 (Level_1): has no time limit"}},
      {"stars out of order",
       [](Level& l, GamePlayController&, StreetGraph*&) {
         l.layout->Stars_Two = 30;
         l.layout->Stars_Three = 20;
       },
       {"level 1 (Level_1): star thresholds of 30 and 20 s left are not 0 < two < three < the limit 60 s"}},
      {"three stars past the limit",
       [](Level& l, GamePlayController&, StreetGraph*&) {
         // 20 < 60 is in order, but the three-star threshold equals the limit, and the comparison
         // is strict.
         l.layout->Stars_Two = 20;
         l.layout->Stars_Three = 60;
       },
       {"level 1 (Level_1): star thresholds of 20 and 60 s left are not 0 < two < three < the limit 60 s"}},
      {"no quest sequencer",
       [](Level& l, GamePlayController&, StreetGraph*&) {
         // The level object stays, so the fault can still name it. The quests pointer must not be
         // used after the frame step; Build does not touch it again.
         engine::Runtime::Destroy(*l.quests);
         engine::Runtime::StepFrames(1);  // destroys come at the end of a frame
       },
       {"level 1 (Level_1): has no SystemQuest"}},
      {"an empty level entry",
       [](Level&, GamePlayController& c, StreetGraph*&) { c.List_Level.emplace_back(); },
       {"level 2: List_Level entry is empty"}},
      {"no street graph",
       [](Level&, GamePlayController&, StreetGraph*& g) { g = nullptr; },
       {"the scene has no StreetGraph"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Build adds another controller, street and level, so the scene is reset first to keep one
    // case's objects out of the next.
    Fresh();
    Build(c.breakIt);
    EXPECT_EQ(CheckLevels(), c.faults);
  }
}

TEST_F(LevelCheckTest, ASceneWithoutADriverSaysSo) {
  // Build is not called, so no street graph is made either, yet the missing controller is the only
  // line expected.
  EXPECT_EQ(CheckLevels(), std::vector<std::string>{"the scene has no GamePlayController"});
}

}  // namespace
