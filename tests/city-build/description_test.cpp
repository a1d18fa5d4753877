// A description that cannot be built stops the builder with a message naming the field
// and the fault: each case breaks the city's own description in one place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/city/level_rules.h"
#include "tools/city-build/description.h"
#include "support/temp_dir.h"

namespace {

using city_build::DescriptionError;
using engine::Json;

// Parses the file anew on every call, so a case may edit the result freely and the next one still
// starts from the unbroken city.
Json CityDescription() {
  std::ifstream in(CITY_DESCRIPTION_FILE);
  return Json::parse(in);
}

// Turns the outcome of a read into text the tests can search. Only DescriptionError is caught: any
// other exception leaves here and fails the test, so a fault has to be reported as a
// DescriptionError to count. The text for a successful read matches none of the expected messages,
// so a change that breaks nothing fails its case too.
std::string ErrorOf(const Json& j) {
  try {
    city_build::ReadDescription(j);
  } catch (const DescriptionError& e) {
    return e.what();
  }
  return "<no error>";
}

TEST(DescriptionTest, TheCitysOwnDescriptionReads) {
  const city_build::Description d = city_build::ReadDescription(CityDescription());
  EXPECT_GE(d.levels.size(), 3u);
  for (const auto& level : d.levels) {
    EXPECT_GE(level.zones.size(), 2u) << level.name;
    EXPECT_LE(level.zones.size(), 8u) << level.name;
  }
}

// The level number a level's name holds: the description check and the level object in the
// game read it alike.
TEST(DescriptionTest, ALevelNumberIsTheNamesFirstRunOfDigits) {
  // -1 stands for no number. Only the first run of digits counts, so "Lv04_copy2" gives 4, not 2
  // or 42, and leading zeros drop out. Six digits is the longest run accepted.
  const struct {
    const char* name;
    int number;
  } cases[] = {
      {"Level_1", 1},  {"Level_07", 7}, {"Lv04_copy2", 4},     {"Level 40", 40}, {"Level_999999", 999999},
      {"Sandbox", -1}, {"", -1},        {"Level_1234567", -1},  // more than six digits: no number rather than an overflow
  };
  for (const auto& c : cases) EXPECT_EQ(level_rules::LevelNumberIn(c.name), c.number) << c.name;
}

// The cases reach into the city by position, such as levels[16] or pedestrians[5], and their
// messages quote its coordinates and times. Reordering or moving things in the city's file can
// therefore fail a case here although the checks still work.
TEST(DescriptionTest, ABrokenDescriptionNamesTheFieldAndTheFault) {
  struct Case {
    const char* what;
    // Edits one fresh copy of the city in place; the rest of the description must stay valid, or
    // another check may speak first.
    std::function<void(Json&)> breakIt;
    // Looked for anywhere in the error text, so it may be just a part of the full message.
    const char* message;
  } cases[] = {
      {"missing field", [](Json& j) { j["grid"].erase("road"); }, "grid: missing field 'road'"},
      {"unknown field", [](Json& j) { j["look"]["sky_colour"] = "#ffffff"; }, "look: unknown field 'sky_colour'"},
      {"wrong type", [](Json& j) { j["levels"][0]["time"] = "sixty"; },
       "levels[0].time: expected a number, got a string"},
      {"unknown block kind", [](Json& j) { j["blocks"]["special"][0]["kind"] = "castle"; },
       "blocks.special[0].kind: unknown block kind 'castle' (one of towers, houses, park, station)"},
      {"unknown obstacle kind", [](Json& j) { j["obstacles"][0]["kind"] = "tank"; },
       "obstacles[0].kind: unknown obstacle kind 'tank'"},
      {"unknown facing", [](Json& j) { j["levels"][0]["zones"][0]["facing"] = "north"; },
       "levels[0].zones[0].facing: unknown facing 'north'"},
      {"unknown template field", [](Json& j) { j["templates"]["Template_Ghost"] = "ghost"; },
       "unknown template field 'Template_Ghost'"},
      {"zone outside the city",
       [](Json& j) {
         j["levels"][0]["zones"][0]["at"] = {500, 0};
       },
       "levels[0].zones[0].at: [500, 0] is outside the city"},
      {"zone rectangle outside the city", [](Json& j) { j["levels"][2]["zones"][0]["across"] = 60; },
       "levels[2].zones[0] rectangle: [-148, 42] is outside the city"},
      {"zone off the streets",
       [](Json& j) {
         j["levels"][0]["zones"][1]["at"] = {0, 0};
       },
       "levels[0].zones[1]: [0, 0] is not on a street"},
      {"start across the street", [](Json& j) { j["levels"][0]["start"]["facing"] = "+x"; },
       "levels[0].start: facing +x at [-22, -96] points across a street that runs along z"},
      {"start off the streets",
       [](Json& j) {
         j["levels"][2]["start"]["at"] = {-100, -100};
       },
       "levels[2].start: [-100, -100] is not on a street"},
      {"time too short", [](Json& j) { j["levels"][0]["time"] = 10; }, "levels[0].time: 10 s is too short"},
      // 137 m if the car could turn back where it stands: 24 s would do.
      {"time too short for the drive round the blocks", [](Json& j) { j["levels"][16]["time"] = 30; },
       "levels[16].time: 30 s is too short: the shortest drive is 380 m, which takes at least 51 s at 9 m/s"},
      {"stars out of order",
       [](Json& j) {
         // The pairs become an object with the fields two and three. 30 is not fewer than 20, so
         // the order of the stars is at fault.
         j["levels"][0]["stars"] = {{"two", 30}, {"three", 20}};
       },
       "levels[0].stars: two stars need more than 0 s left and fewer than three (got 30 and 20)"},
      {"three stars out of reach",
       [](Json& j) {
         // In order this time, 0 < 20 < 50, so what is left to refuse is the reach: 50 s is more
         // than the 40 s the shortest drive can leave.
         j["levels"][0]["stars"] = {{"two", 20}, {"three", 50}};
       },
       "levels[0].stars.three: 50 s left cannot be reached: the shortest drive leaves at most 40 s"},
      {"stars without three",
       [](Json& j) {
         j["levels"][0]["stars"] = {{"two", 20}};
       },
       "levels[0].stars: missing field 'three'"},
      {"level without zones", [](Json& j) { j["levels"][1]["zones"] = Json::array(); },
       "levels[1].zones: a level needs at least one zone"},
      {"level number out of order", [](Json& j) { j["levels"][1]["name"] = "Level_7"; },
       "levels[1].name: 'Level_7' must hold its level number 2"},
      {"catalogue short of a car", [](Json& j) { j["catalogue"].erase(4); },
       "catalogue: the catalogue holds 5 cars, got 4"},
      {"car without a price", [](Json& j) { j["catalogue"][1].erase("price"); },
       "catalogue[1]: a car bought with coins needs a price"},
      {"obstacle in a lane",
       [](Json& j) {
         // The same x as the start of levels[0] at [-22, -96], so the obstacle stands in that
         // car's lane.
         j["obstacles"][0]["at"] = {-22, -40};
       },
       "obstacles[0].at: [-22, -40] is on a street"},
      {"station block given twice",
       [](Json& j) {
         j["station"]["block"] = {0, 0};
       },
       "station.block: the station's block is also given under blocks.special"},
      {"block outside the grid",
       [](Json& j) {
         // Only the first entry is out of range, and the message ends in block[0] to say which of
         // the two it is.
         j["blocks"]["special"][0]["block"] = {9, 0};
       },
       "blocks.special[0].block[0]: 9 is outside 0 to 4"},
      {"traffic loop outside the grid",
       [](Json& j) {
         j["traffic"][0]["around"][1] = {7, 1};
       },
       "traffic[0].around[1][0]: 7 is outside 0 to 4"},
      {"traffic car on a level's start", [](Json& j) { j["traffic"][0]["cars"][0]["at"] = 70; },
       "traffic[0].cars[0].at: starts at [-118, -48], within 15 m of levels[2].start [-118, -48]"},
      {"traffic cars on top of each other", [](Json& j) { j["traffic"][0]["cars"][1]["at"] = 25; },
       "traffic[0].cars[1].at: starts within 10 m of cars[0] on the same loop"},
      {"traffic car beyond its loop", [](Json& j) { j["traffic"][0]["cars"][0]["at"] = 400; },
       "traffic[0].cars[0].at: 400 m is beyond the loop's 368 m"},
      {"traffic loop without cars", [](Json& j) { j["traffic"][0]["cars"] = Json::array(); },
       "traffic[0].cars: a loop needs at least one car"},
      {"pedestrian in the road",
       [](Json& j) {
         j["pedestrians"][0]["points"][0] = {-72, -100};
       },
       "pedestrians[0].points[0]: [-72, -100] is neither on a pavement nor on a zebra crossing"},
      {"pedestrian walking diagonally",
       [](Json& j) {
         // The leg comes from [-77.2, -110], so it shifts 0.2 m in x over 10 m in z: even that
         // small a slant counts as diagonal.
         j["pedestrians"][0]["points"][1] = {-77, -100};
       },
       "pedestrians[0].points[1]: the leg from [-77.2, -110] runs neither along x nor along z"},
      {"pedestrian crossing off the zebra",
       [](Json& j) {
         // Two points are moved to make one straight leg of 10.4 m along x at z = -90. The fault
         // lies between its ends, 1.5 m from the first, so checking the points alone would not
         // find it. The message names the point where the leg ends.
         j["pedestrians"][2]["points"][1] = {-77.2, -90};
         j["pedestrians"][2]["points"][2] = {-66.8, -90};
       },
       "pedestrians[2].points[2]: the leg from [-77.2, -90] leaves the pavement at [-75.7, -90]"},
      {"unknown zone kind", [](Json& j) { j["levels"][3]["zones"][0]["kind"] = "getpizza"; },
       "levels[3].zones[0].kind: unknown zone kind 'getpizza'"},
      {"house zone given a place",
       [](Json& j) {
         j["levels"][3]["zones"][0]["at"] = {-70, -88};
       },
       "levels[3].zones[0]: a zone at a house takes its place from the house: drop 'at' and 'facing'"},
      {"house on a block of towers",
       [](Json& j) {
         // House 7 is within 0 to 7, which leaves the kind of block as the fault.
         j["levels"][3]["zones"][0]["house"] = {2, 0, 7};
       },
       "levels[3].zones[0].house: block [2, 0] is towers, not houses"},
      {"house number out of range",
       [](Json& j) {
         // Houses count from 0, so 8 is the first number past the end; it is the third entry,
         // hence house[2] in the message.
         j["levels"][3]["zones"][0]["house"] = {1, 0, 8};
       },
       "levels[3].zones[0].house[2]: 8 is outside 0 to 7"},
      {"house for a road race",
       [](Json& j) {
         j["levels"][3]["zones"][2]["house"] = {1, 0, 7};
       },
       "levels[3].zones[2].house: only cake and passenger errands stop at a house"},
      {"delivery before pickup", [](Json& j) { j["levels"][3]["zones"].erase(0); },
       "levels[3].zones[0].kind: servecake with no cake picked up before it"},
      {"tow in the left-hand lane",
       [](Json& j) {
         // Right of the centre line counts as positive: -2 m is the matching spot in the oncoming
         // lane, 4 m from where the zone belongs.
         j["levels"][7]["zones"][0]["at"] = {-10, -118};
       },
       "levels[7].zones[0]: a towing zone stands in the right-hand lane, 2 m right of the centre line; [-10, -118] is "
       "-2 m right of it"},
      {"broken car left on a walkers' route",
       [](Json& j) {
         // The walk along x = 77.2 from z = -30 to -60 passes 5 cm from the broken car at [77.25,
         // -41]. The route is what changes, yet the error is reported under the level's zone and
         // names the route second.
         j["pedestrians"][5]["points"] = Json::array({Json::array({77.2, -30}), Json::array({77.2, -60})});
       },
       "levels[7].zones[2] broken car: [77.25, -41] is on the route of pedestrians[5]"},
      {"pedestrian route without points", [](Json& j) { j["pedestrians"][0]["points"] = Json::array(); },
       "pedestrians[0].points: a route needs its spawn point"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json j = CityDescription();
    c.breakIt(j);
    // The streamed ErrorOf runs only when the check fails, and reads the same unchanged j again to
    // show the whole message.
    EXPECT_NE(ErrorOf(j).find(c.message), std::string::npos) << ErrorOf(j);
  }
}

TEST(DescriptionTest, AnUnreadableFileIsNamed) {
  const engine::testing::TempDir dir;
  // The unnamed stream closes at the end of this statement, so the cut-off text is on disk before
  // it is loaded. absent.json is deliberately never written.
  std::ofstream(dir / "broken.json") << "{\"grid\": ";
  struct Case {
    std::filesystem::path file;
    const char* message;
  } cases[] = {{dir / "broken.json", "broken.json: not valid JSON"},
               {dir / "absent.json", "absent.json: cannot open the file"}};
  for (const Case& c : cases) {
    try {
      city_build::LoadDescription(c.file);
      // Reached only if the load did not throw; it records a failure without ending the test, so
      // the other file is still tried.
      ADD_FAILURE() << c.file << " read";
    } catch (const DescriptionError& e) {
      // A partial match, because the temporary directory may stand in front of the file name.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
