// The way to the errand's zone, shown as a navigation app shows it: the route along the
// streets from the car to the zone's stop point, reached the way the zone must be faced;
// where it turns; the line the errand banner reads ("turn right in 40 m"); the point
// ahead along it that the screen's guidance arrow points at. It plans again when the
// zone changes or the car leaves the route for a while. What it draws (the line on the
// mini-map, the turn arrows) is in route_marks.h.
//
// What it publishes is all a player sees of the way, so the guided autopilot drives on
// it alone (Remaining, target).
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/base/singleton.h"
#include "game/city/street_route.h"
#include "game/quest/route_marks.h"
#include "game/quest/zone_approach.h"

class Zone;

namespace route_guide {

// "north", "east", "south" or "west": the nearest of the four to a way on the ground
// (north is +z, east +x).
std::string CompassOf(const engine::Vector3& way);

// The turns along a road-centre line (points[0] is where the car set off): a turn of
// more than 30 degrees at a point, or a turn round where `turnBack` says so.
std::vector<RouteTurn> TurnsOf(const std::vector<engine::Vector3>& points, const std::vector<bool>& turnBack);

// The instruction for a car `toTurn` metres before `turn` (none: no turn is left), with
// `toStop` metres to the stop point, where it must face `facing`.
std::string Instruction(const RouteTurn* turn, float toTurn, float toStop, const engine::Vector3& facing);

}  // namespace route_guide

class RouteGuide : public BasicSingleton<RouteGuide> {
 public:
  static constexpr float kOffRoute = 7;            // metres from the road centres
  static constexpr float kOffRouteSeconds = 1.5f;  // that long before planning again
  static constexpr float kGuideAhead = 22;         // metres along the route for the arrow

  int Map_Layer = 0;  // the layer only the mini-map camera draws

  // The zone the player drives to: the current quest's, or the next one's once the
  // current quest is done (its character walking, its dialog open); null when none is left.
  static Zone* ZoneAhead();

  // Once a frame, from the level driver.
  void Update_Route();

  bool hasRoute() const { return hasRoute_; }
  // The route still ahead of the car: the road-centre points from the next one it has to
  // reach to the stop point.
  streets::Route Remaining() const;
  const approach::ZoneTarget& target() const { return target_; }
  float laneOffset() const { return laneOffset_; }
  // Counts the plans: a new number means a new route.
  int generation() const { return generation_; }
  // The point kGuideAhead metres on along the route from the car (the stop point at most).
  engine::Vector3 GuidePoint() const { return guidePoint_; }
  // Where and which way: "turn left in 40 m", "stop in 20 m facing north"; empty without
  // a route.
  const std::string& instruction() const { return instruction_; }
  const std::vector<RouteTurn>& turns() const { return turns_; }
  const RouteMarks& marks() const { return marks_; }

 protected:
  void OnDestroy() override { marks_.Clear(); }

 private:
  bool Plan(Zone& zone, const engine::Vector3& car, const engine::Vector3& facing);
  void Follow(const engine::Vector3& car, const engine::Vector3& facing, float dt);

  engine::Ref<Zone> zone_;
  bool hasRoute_ = false;
  std::vector<engine::Vector3> line_;  // where the car set off, the route's points, the stop point last
  std::vector<bool> back_;             // back_[i]: the car turns round at line_[i]
  bool backAtStart_ = false;
  bool facingBack_ = false;  // the car still faces away from the route's start
  approach::ZoneTarget target_;
  float laneOffset_ = 2;
  int generation_ = 0;
  int segment_ = 0;  // the car is between line_[segment_] and line_[segment_ + 1]
  float offRoute_ = 0, sincePlan_ = 0;
  engine::Vector3 onLine_{0, 0, 0};  // the car's nearest point on the route
  engine::Vector3 guidePoint_{0, 0, 0};
  std::vector<RouteTurn> turns_;
  std::string instruction_;
  RouteMarks marks_;
};
