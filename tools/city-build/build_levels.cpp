/*
 * Turns the description's levels into inactive level objects, each with a controller, a quest list
 * and one zone per quest, and adds the object that holds the revive point. The city must be built
 * first, because zones at a house take their door and contact point from its parts. Zones and
 * quests are appended in the same pass, so a quest's id is also its zone's place in the
 * controller's list.
 */
#include "tools/city-build/build_levels.h"

#include <string>

#include "game/quest/system_quest.h"
#include "game/quest/zone.h"
#include "game/session/boss_city.h"
#include "game/session/level_controller.h"
#include "tools/city-build/city_models.h"
#include "tools/city-build/scene_names.h"
#include "tools/city-build/zone_marker.h"

namespace city_build {

namespace {

engine::Transform& Point(engine::Transform& parent, const std::string& name, const Pose& pose) {
  // The parent stays at the origin, so local and world agree.
  return Make(parent, name, pose.at, FacingYaw(pose.facing)).transform();
}

// A zone turned 0 (forward +z) or 90 degrees (forward +x); forward mode for + and
// backward for -, so that the car must face `pose.facing`.
Zone& MakeZone(engine::Transform& parent, const std::string& name, const ZoneSpec& spec) {
  const bool alongX = spec.pose.facing == Facing::PlusX || spec.pose.facing == Facing::MinusX;
  engine::GameObject& go = Make(parent, name, spec.pose.at, alongX ? 90.0f : 0.0f);
  Zone& zone = go.AddComponent<Zone>();
  // The length along the facing goes to x or z, halved: 6 along and 3 across facing +x gives hx 3
  // and hz 1.5.
  const float hx = (alongX ? spec.along : spec.across) / 2, hz = (alongX ? spec.across : spec.along) / 2;
  zone.delta_X_Left = zone.delta_X_Right = hx;
  zone.delta_Z_Bottom = zone.delta_Z_Top = hz;
  zone.arrowDirectionOnLocationStat.Mode = spec.pose.facing == Facing::PlusX || spec.pose.facing == Facing::PlusZ
                                               ? ModeArrowDirection::foward
                                               : ModeArrowDirection::backward;
  // The marks on the ground follow the rule the zone will build from its pose.
  ArrowDirectionOnLocationStat rule;
  rule.Mode = zone.arrowDirectionOnLocationStat.Mode;
  // Takes the positive axis even for a zone that faces minus; the mode alone carries the sign.
  rule.InitStat(alongX ? engine::Vector3{1, 0, 0} : engine::Vector3{0, 0, 1});
  zone.groundMarker =
      engine::Ref<engine::GameObject>(&BuildZoneMarker(parent, name + "_Ground_Marker", spec.pose.at, hx, hz, rule));
  return zone;
}

}  // namespace

std::vector<engine::GameObject*> BuildLevels(const Description& d, const CityParts& city, engine::Transform& parent) {
  std::vector<engine::GameObject*> levels;
  for (std::size_t i = 0; i < d.levels.size(); ++i) {
    const LevelSpec& spec = d.levels[i];
    engine::GameObject& level = Make(parent, spec.name);
    // Switched off before the components are added, so they are filled in on an inactive object.
    level.SetActive(false);
    auto& layout = level.AddComponent<LevelController>();
    // Levels count from 1, while quest ids below count from 0.
    layout.Level = static_cast<int>(i) + 1;
    layout.Stars_Two = spec.starsTwo;
    layout.Stars_Three = spec.starsThree;
    layout.Point_Start_Of_CAR = engine::Ref<engine::Transform>(&Point(level.transform(), "Start", spec.start));
    layout.Point_Safe = engine::Ref<engine::Transform>(&Point(level.transform(), "Safe", spec.safe));
    auto& quests = level.AddComponent<SystemQuest>();
    quests.Const_Time_Finish_Level = spec.time;
    for (std::size_t k = 0; k < spec.zones.size(); ++k) {
      const ZoneSpec& z = spec.zones[k];
      Zone& zone = MakeZone(level.transform(), "Zone_" + std::to_string(k + 1), z);
      layout.List_Zone_In_City.emplace_back(&zone);
      QUEST q;
      q.id_quest = static_cast<int>(k);
      q.Quest_Mode = z.mode;
      if (AtHouse(z.mode)) {
        // Looked up with find, so that a missing house ends in an error that names the level and
        // the zone, counted from 1 like the zone objects. Levels made before the throw stay under
        // the parent.
        const auto door = city.doors.find({z.house.column, z.house.row, z.house.index});
        if (door == city.doors.end())
          throw DescriptionError(spec.name + " zone " + std::to_string(k + 1) + ": its house was not built");
        zone.Point_House = engine::Ref<engine::Transform>(door->second.house);
        zone.Point_TiepXuc = engine::Ref<engine::Transform>(door->second.contact);
      }
      // Not an else: a mode that passes both tests gets the house points and the broken car's
      // point.
      if (Towing(z.mode))
        zone.Point_Create_Bad_Car = engine::Ref<engine::Transform>(
            &Point(level.transform(), "Zone_" + std::to_string(k + 1) + "_Broken_Car", z.brokenCar));
      q.description_quest = z.title;
      q.description_Content = z.text;
      q.coin_quest = z.coin;
      // Must run once per zone, or the quests and the zone list fall out of step.
      quests.List_Quest.push_back(q);
    }
    levels.push_back(&level);
  }
  return levels;
}

void BuildBossCity(const Description& d, engine::Transform& parent) {
  engine::GameObject& go = Make(parent, kBossCity);
  auto& boss = go.AddComponent<BossCity>();
  // One point serves as both the safe point and the car's start, so moving it moves both.
  engine::Transform& safe = Point(go.transform(), "Point_Safe", d.revive);
  boss.Point_Safe = engine::Ref<engine::Transform>(&safe);
  boss.Point_Start_Of_CAR = engine::Ref<engine::Transform>(&safe);
}

}  // namespace city_build
