/*
 * Walks the controller's level list and collects a line of text for each problem found, changing
 * nothing in the levels. CheckLevels finds the controller and the street graph, then hands each
 * level object to one LevelChecker, which appends to the shared list. A fault rarely ends the
 * check, so one pass shows as much as it can; only a missing LevelController or SystemQuest makes
 * it give up on a level. Quests and zones are paired by their position in their lists.
 */
#include "game/session/level_check.h"

#include <cmath>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "game/base/number_text.h"
#include "game/city/street_geometry.h"
#include "game/city/street_graph.h"
#include "game/quest/system_quest.h"
#include "game/quest/zone.h"
#include "game/session/gameplay_controller.h"
#include "game/session/level_controller.h"

namespace {

using streets::Where;

// The zone's angle as the zone reads it: its local y, to a thousandth of a degree.
float ZoneAngle(const Zone& zone) { return std::round(zone.transform().localEulerAngles().y * 1000.0f) / 1000.0f; }

// Serves one level after another: name_ is the prefix for the level in hand, while the graph and
// the output list are held by reference and must outlive the checker.
class LevelChecker {
 public:
  LevelChecker(const StreetGraph& graph, std::vector<std::string>& out) : graph_(graph), out_(out) {}

  void Check(const std::string& name, const engine::GameObject& level) {
    // Set before the first Fault, which puts it in front of each line.
    name_ = name;
    const auto* layout = level.GetComponent<LevelController>();
    const auto* quests = level.GetComponent<SystemQuest>();
    if (!layout) return Fault("has no LevelController");
    if (!quests) return Fault("has no SystemQuest");
    const auto& zones = layout->List_Zone_In_City;
    // A mismatch is reported but does not stop the check. With 3 quests and 2 zones, all three
    // modes and both zones are still looked at.
    if (zones.size() != quests->List_Quest.size())
      Fault("has " + std::to_string(quests->List_Quest.size()) + " quests but " + std::to_string(zones.size()) +
            " zones");
    if (quests->List_Quest.empty()) Fault("has no quest");
    for (std::size_t i = 0; i < quests->List_Quest.size(); ++i) {
      // A mode the sequencer builds no goal for: the quest could never be done.
      const QUESTMODE mode = quests->List_Quest[i].Quest_Mode;
      // The test relies on roadrace being the lowest and servecar the highest value; a mode added
      // outside that span would be reported here.
      if (mode < QUESTMODE::roadrace || mode > QUESTMODE::servecar)
        Fault("quest " + std::to_string(i + 1) + ": Quest_Mode " + std::to_string(static_cast<int>(mode)) +
              " is not a quest mode (roadrace to servecar)");
    }
    if (!(quests->Const_Time_Finish_Level > 0)) Fault("has no time limit");
    // Star thresholds, where given: two, then three, within the limit.
    if (layout->Stars_Two != 0 || layout->Stars_Three != 0) {
      const float two = layout->Stars_Two, three = layout->Stars_Three;
      // Thresholds are seconds left, so three stars need more than two. With a limit of 120, 30
      // and 60 pass, while 60 and 30 fail. Setting only one of them fails too, since the other is
      // 0; both at 0 skip the test.
      if (!(two > 0 && two < three && three < quests->Const_Time_Finish_Level))
        Fault("star thresholds of " + ShortestText(two) + " and " + ShortestText(three) +
              " s left are not 0 < two < three < the limit " + ShortestText(quests->Const_Time_Finish_Level) + " s");
    }

    if (!layout->Point_Start_Of_CAR) {
      Fault("has no start point");
    } else {
      const engine::Vector3 start = layout->Point_Start_Of_CAR->position();
      Inside("start point", start);
      // Being inside the city is not enough here, so a bad start point can give two lines.
      if (!graph_.OnStreet(start)) Fault("start point " + Where(start) + " is not on a street");
    }
    // The safe point is optional: a level without one is not reported.
    if (layout->Point_Safe) Inside("safe point", layout->Point_Safe->position());

    for (std::size_t i = 0; i < zones.size(); ++i) {
      const std::string what = "zone " + std::to_string(i + 1);
      const Zone* zone = zones[i].get();
      if (!zone) {
        Fault(what + " is missing");
        // Everything below reads the zone, so a missing one ends its turn.
        continue;
      }
      const float angle = ZoneAngle(*zone);
      // An exact comparison works because ZoneAngle has rounded: 90.0004 becomes 90 and passes,
      // 90.02 is reported.
      if (angle != 0 && angle != 90) Fault(what + " is turned " + streets::Shortest(angle) + " degrees (0 or 90 only)");
      // A rectangle of no area cannot hold the car: its quest could never be done.
      const std::string forQuest = what + " (quest " + std::to_string(i + 1) + "): ";
      // Only the sum counts, so a zone may lie wholly to one side of its point: left -2 and right
      // 5 give a width of 3, while left 2 and right -2 give 0 and a fault. The negated test also
      // catches a sum that is not a number.
      if (!(zone->delta_X_Left + zone->delta_X_Right > 0))
        Fault(forQuest + "delta_X_Left + delta_X_Right is " +
              streets::Shortest(zone->delta_X_Left + zone->delta_X_Right) + ": the zone has no width");
      if (!(zone->delta_Z_Bottom + zone->delta_Z_Top > 0))
        Fault(forQuest + "delta_Z_Bottom + delta_Z_Top is " +
              streets::Shortest(zone->delta_Z_Bottom + zone->delta_Z_Top) + ": the zone has no depth");
      const engine::Vector3 p = zone->transform().position();
      Inside(what, p);
      // Two opposite corners stand for the rectangle. A zone at x 10 with 3 to the left and 5 to
      // the right is tested at x 7 and x 15.
      Inside(what + " rectangle", {p.x - zone->delta_X_Left, 0, p.z - zone->delta_Z_Bottom});
      Inside(what + " rectangle", {p.x + zone->delta_X_Right, 0, p.z + zone->delta_Z_Top});
      // Zones beyond the last quest have no mode to compare with.
      if (i < quests->List_Quest.size()) NeedsPoints(what, quests->List_Quest[i].Quest_Mode, *zone);
      // Tests the points that are set, whatever the quest; whether one may be absent is for
      // NeedsPoints to say.
      for (auto [point, label] :
           {std::pair{&zone->Point_House, "house point"}, std::pair{&zone->Point_TiepXuc, "contact point"},
            std::pair{&zone->Point_Create_Bad_Car, "broken-car point"}})
        if (*point) Inside(what + " " + label, (*point)->position());
    }
  }

 private:
  // A cake or passenger errand needs its house and contact points, a tow its broken-car point.
  void NeedsPoints(const std::string& what, QUESTMODE mode, const Zone& zone) {
    const std::string kind = " (" + engine::EnumName(mode) + ")";
    switch (mode) {
      case QUESTMODE::getcake:
      case QUESTMODE::servecake:
      case QUESTMODE::getperson:
      case QUESTMODE::serveperson:
        if (!zone.Point_House) Fault(what + kind + " has no house point");
        if (!zone.Point_TiepXuc) Fault(what + kind + " has no contact point");
        break;
      case QUESTMODE::getcar:
      case QUESTMODE::servecar:
        if (!zone.Point_Create_Bad_Car) Fault(what + kind + " has no broken-car point");
        break;
      // A road race needs none of these points, and a value outside the modes has been reported by
      // Check already.
      default: break;
    }
  }
  void Fault(const std::string& what) { out_.push_back(name_ + ": " + what); }
  void Inside(const std::string& what, const engine::Vector3& p) {
    if (!graph_.InsideCity(p)) Fault(what + " " + Where(p) + " is outside the city");
  }

  const StreetGraph& graph_;
  std::vector<std::string>& out_;
  std::string name_;
};

}  // namespace

// When there is nothing to check, the reason comes back as the only line, so an empty result means
// that levels were found and no fault was seen.
std::vector<std::string> CheckLevels() {
  std::vector<std::string> faults;
  const GamePlayController* controller = engine::FindObjectOfType<GamePlayController>();
  if (!controller) return {"the scene has no GamePlayController"};
  const StreetGraph* graph = StreetGraph::Get();
  if (!graph) return {"the scene has no StreetGraph"};
  if (controller->List_Level.empty()) return {"GamePlayController has no level in List_Level"};
  LevelChecker checker(*graph, faults);
  for (std::size_t i = 0; i < controller->List_Level.size(); ++i) {
    const engine::GameObject* level = controller->List_Level[i].get();
    // Counted from 1, as the levels are: entry 0 is level 1.
    const std::string label = "level " + std::to_string(i + 1);
    if (!level) {
      faults.push_back(label + ": List_Level entry is empty");
      continue;
    }
    checker.Check(label + " (" + level->name() + ")", *level);
  }
  return faults;
}
