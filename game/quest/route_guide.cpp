/*
 * Guides the car along the streets to the next open quest's zone, producing a guide point, a list
 * of turns, an instruction and marks on the map. Update_Route drives it: ZoneAhead picks the zone,
 * Plan builds the route when the zone is new, the car has strayed or an earlier attempt failed,
 * and Follow tracks the car along it. The route lives in line_ and back_, two parallel lists whose
 * entry 0 is the car's place at planning. Follow needs a successful Plan before it, which
 * hasRoute_ records.
 */
#include "game/quest/route_guide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/active_registry.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/city/street_geometry.h"
#include "game/city/street_graph.h"
#include "game/quest/system_quest.h"
#include "game/quest/zone.h"
#include "game/session/level_controller.h"
#include "game/session/manager_object_gameplay.h"

ENGINE_REFLECT(RouteGuide) {
  type.Base<engine::Behaviour>();
  type.Field("Map_Layer", &RouteGuide::Map_Layer);
}

namespace {
using engine::Vector3;

Vector3 Ground(Vector3 v) {
  v.y = 0;
  return v;
}
// Lengths up to 1e-6 give a zero vector instead of a division by almost nothing; TurnsOf relies on
// that to spot coincident points.
Vector3 GroundUnit(const Vector3& v) {
  const Vector3 g = Ground(v);
  const float l = glm::length(g);
  return l > 1e-6f ? g / l : Vector3{0, 0, 0};
}
// Negative when b lies to the right of a: heading +z (0, 0, 1) and leaving along +x (1, 0, 0)
// gives -1.
float Cross(const Vector3& a, const Vector3& b) { return a.x * b.z - a.z * b.x; }

// Distances as a driver reads them: to 10 m, to 50 m past 200 m, to 5 m near a stop.
std::string Metres(float m, int nearStep = 10) {
  const int step = m > 200 ? 50 : m < 30 ? nearStep : 10;
  // Rounds to the nearest step but never below one step, so the text can't read "0 m". 230 m
  // becomes 250, 143 m becomes 140, and 2 m with a step of 10 becomes 10.
  const int rounded = std::max(step, static_cast<int>(std::lround(m / static_cast<float>(step))) * step);
  return std::to_string(rounded) + " m";
}

constexpr float kHere = 12;  // metres: "here" instead of a distance to a turn
// A stop is "here" only with the car about on the stop point, which is the whole car in
// the zone; before that it counts down in 5 m steps.
constexpr float kStopHere = 2.5f;
}  // namespace

namespace route_guide {

std::string CompassOf(const Vector3& way) {
  // The larger component decides, and a tie goes to north or south: (3, 0, 3) reads "north".
  if (std::abs(way.z) >= std::abs(way.x)) return way.z >= 0 ? "north" : "south";
  return way.x >= 0 ? "east" : "west";
}

std::vector<RouteTurn> TurnsOf(const std::vector<Vector3>& points, const std::vector<bool>& turnBack) {
  std::vector<RouteTurn> turns;
  // The first and last points have no way in or no way out, so they can't be turns here.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const Vector3 in = GroundUnit(points[i] - points[i - 1]);
    const Vector3 out = GroundUnit(points[i + 1] - points[i]);
    if (glm::length(in) == 0 || glm::length(out) == 0) continue;
    RouteTurn t;
    t.index = static_cast<int>(i);
    t.at = Ground(points[i]);
    t.out = out;
    if (i < turnBack.size() && turnBack[i]) {
      t.way = TurnWay::Back;
      // Replaces the direction of the next piece, since turning round means leaving against the
      // way in.
      t.out = -in;
    } else if (glm::dot(in, out) > std::cos(glm::radians(30.0f))) {
      // Anything under 30 degrees is dropped: a 20-degree bend has a cosine of 0.94, above the
      // limit of 0.87.
      continue;  // a bend the street takes, not a turn
    } else {
      // Left of the way in is where the turn leans with x to the right of z.
      t.way = Cross(in, out) < 0 ? TurnWay::Right : TurnWay::Left;
    }
    turns.push_back(t);
  }
  return turns;
}

std::string Instruction(const RouteTurn* turn, float toTurn, float toStop, const Vector3& facing) {
  if (turn) {
    const std::string what = turn->way == TurnWay::Back   ? "turn round"
                             : turn->way == TurnWay::Left ? "turn left"
                                                          : "turn right";
    // 11 m gives "turn left here", while 47 m gives "turn left in 50 m".
    return what + (toTurn < kHere ? " here" : " in " + Metres(toTurn));
  }
  const std::string face = "facing " + CompassOf(facing);
  return toStop < kStopHere ? "stop here, " + face : "stop in " + Metres(toStop, 5) + ", " + face;
}

}  // namespace route_guide

Zone* RouteGuide::ZoneAhead() {
  // The active level's sequencer and layout; never created here.
  SystemQuest* quests = engine::FindObjectOfType<SystemQuest>();
  LevelController* layout = engine::FindObjectOfType<LevelController>();
  if (!quests || !layout) return nullptr;
  if (quests->Count_QUEST_COMPLETED >= quests->Count_Quest) return nullptr;
  // index_Quest can still name a quest that is already completed; then the zone after it is
  // chosen, so guidance moves on before the sequencer does. The bounds are tested again below
  // because this step can run past the end.
  int i = quests->index_Quest;
  if (i >= 0 && i < static_cast<int>(quests->List_Quest.size()) &&
      quests->List_Quest[static_cast<std::size_t>(i)].QUEST_COMPLETED)
    ++i;
  if (i < 0 || i >= quests->Count_Quest || i >= static_cast<int>(layout->List_Zone_In_City.size())) return nullptr;
  return layout->List_Zone_In_City[static_cast<std::size_t>(i)].get();
}

bool RouteGuide::Plan(Zone& zone, const Vector3& car, const Vector3& facing) {
  // The zone is stored and the timers are reset before anything can fail. A failed zone is
  // therefore no longer new on the next update, which limits the warning to once and spaces out
  // the retries.
  zone_ = engine::Ref<Zone>(&zone);
  sincePlan_ = 0;
  offRoute_ = 0;
  hasRoute_ = false;
  const StreetGraph* graph = StreetGraph::Get();
  if (!graph) return false;
  zone.SetUpZone();
  const auto target = approach::ApproachZone(zone.Get_Location_Zone(), zone.GetArrowDirectionOnLocationStat(),
                                             graph->Nodes, graph->Edges, graph->Road_Width);
  if (!target) return false;
  const auto route = streets::PlanRoute(graph->Nodes, graph->Edges, car, facing, target->goal);
  if (!route || route->points.empty()) return false;
  target_ = *target;
  laneOffset_ = streets::LaneOffset(graph->Road_Width);
  // The car's place goes in front of the route's points with a matching false in back_. A turn
  // round at the very start is kept in facingBack_ instead.
  line_.assign(1, Ground(car));
  back_.assign(1, false);
  for (std::size_t i = 0; i < route->points.size(); ++i) {
    line_.push_back(Ground(route->points[i]));
    back_.push_back(i < route->turnBack.size() && route->turnBack[i]);
  }
  backAtStart_ = route->turnBackAtStart;
  facingBack_ = backAtStart_;
  segment_ = 0;
  hasRoute_ = true;
  ++generation_;
  return true;
}

void RouteGuide::Follow(const Vector3& car, const Vector3& facing, float dt) {
  const Vector3 p = Ground(car);
  const int count = static_cast<int>(line_.size()) - 1;
  // The nearest of the next few pieces; a turn round is a place the car must reach.
  float best = std::numeric_limits<float>::infinity();
  int bestSegment = segment_;
  Vector3 bestPoint = line_[static_cast<std::size_t>(segment_)];
  // Looks at no more than three pieces, starting with the current one. Progress never runs
  // backwards, and a later part of the route that passes close by can't capture the car.
  for (int s = segment_; s < std::min(count, segment_ + 3); ++s) {
    const Vector3 a = line_[static_cast<std::size_t>(s)], b = line_[static_cast<std::size_t>(s) + 1];
    const float len = glm::length(b - a);
    const Vector3 d = len > 1e-6f ? (b - a) / len : Vector3(0, 0, 0);
    // Projects the car onto the piece and clamps to its ends. For a zero-length piece d and t are
    // both 0, which leaves q at a.
    const float t = std::clamp(glm::dot(p - a, d), 0.0f, len);
    const Vector3 q = a + d * t;
    // The 1 cm margin makes the earlier piece win a tie, as at a corner shared by two pieces.
    if (glm::length(p - q) < best - 0.01f) best = glm::length(p - q), bestSegment = s, bestPoint = q;
    if (back_[static_cast<std::size_t>(s) + 1]) break;
  }
  segment_ = bestSegment;
  onLine_ = bestPoint;
  // Time off the route adds up only while the car stays away; one frame back within kOffRoute
  // resets it.
  offRoute_ = best > kOffRoute ? offRoute_ + dt : 0;
  // Cleared once the car's heading is within 90 degrees of the first piece. It is tested only
  // while set, so turning away later doesn't bring it back before the next Plan.
  if (facingBack_ && count > 0) facingBack_ = glm::dot(GroundUnit(facing), GroundUnit(line_[1] - line_[0])) < 0;

  // Along the route from the car: the guide point, the next turn, the stop point.
  std::vector<Vector3> ahead{onLine_};
  // ahead and aheadBack share their indices, with the car's point on the line at 0; turn indices
  // refer to this list, not to line_.
  for (int i = segment_ + 1; i <= count; ++i) ahead.push_back(line_[static_cast<std::size_t>(i)]);
  std::vector<bool> aheadBack{facingBack_};
  for (int i = segment_ + 1; i <= count; ++i) aheadBack.push_back(back_[static_cast<std::size_t>(i)]);
  turns_ = route_guide::TurnsOf(ahead, aheadBack);
  // A turn round where the car stands leads the rest.
  if (facingBack_ && segment_ == 0) {
    // TurnsOf starts at index 1, so a turn at the car itself is added by hand.
    RouteTurn t;
    t.index = 0;
    t.at = onLine_;
    t.out = GroundUnit(line_[1] - line_[0]);
    t.way = TurnWay::Back;
    turns_.insert(turns_.begin(), t);
  }
  float along = 0, toTurn = 0;
  bool guideSet = false;
  // Stands when the remaining route is shorter than kGuideAhead: the guide point is then the stop
  // point.
  guidePoint_ = ahead.back();
  for (std::size_t i = 0; i + 1 < ahead.size(); ++i) {
    const float len = glm::length(ahead[i + 1] - ahead[i]);
    // At this moment along is the distance to point i, so a turn at index 0 gives 0 and reads
    // "here".
    if (!turns_.empty() && static_cast<std::size_t>(turns_.front().index) == i) toTurn = along;
    if (!guideSet && along + len >= kGuideAhead) {
      // Goes the missing distance into this piece: if kGuideAhead were 40 and the first piece 25
      // long, the point would lie 15 into the second.
      guidePoint_ = ahead[i] + GroundUnit(ahead[i + 1] - ahead[i]) * (kGuideAhead - along);
      guideSet = true;
    }
    along += len;
  }
  if (!turns_.empty() && static_cast<std::size_t>(turns_.front().index) == ahead.size() - 1) toTurn = along;
  instruction_ = route_guide::Instruction(turns_.empty() ? nullptr : &turns_.front(), toTurn, along, target_.facing);
  marks_.Draw(transform(), Map_Layer, ahead, turns_, turns_.empty() ? nullptr : &turns_.front());
}

streets::Route RouteGuide::Remaining() const {
  streets::Route r;
  if (!hasRoute_) return r;
  // Starts at the end of the current piece, leaving out what has been driven.
  for (std::size_t i = static_cast<std::size_t>(segment_) + 1; i < line_.size(); ++i) {
    r.points.push_back(line_[i]);
    r.turnBack.push_back(back_[i]);
  }
  r.turnBackAtStart = facingBack_ && segment_ == 0;
  Vector3 from = onLine_;
  // Measured from the car's point on the line, with from moving on to each point in turn.
  for (const Vector3& q : r.points) r.length += glm::length(q - from), from = q;
  r.cost = r.length;
  return r;
}

void RouteGuide::Update_Route() {
  Zone* zone = ZoneAhead();
  engine::Transform* car = zone ? ManagerObjectGameplay::Get_Transform_Car() : nullptr;
  if (!zone || !car) {
    hasRoute_ = false;
    instruction_.clear();
    turns_.clear();
    marks_.Hide();
    // Forgetting the zone makes it count as new when it returns, which forces a fresh plan.
    zone_ = {};
    return;
  }
  const float dt = engine::Time::deltaTime();
  sincePlan_ += dt;
  const bool newZone = zone != zone_.get();
  const bool lost = hasRoute_ && offRoute_ > kOffRouteSeconds;
  // After a failed plan the next attempt waits for sincePlan_, which Plan sets back to 0 each
  // time.
  const bool retry = !hasRoute_ && sincePlan_ > kOffRouteSeconds;
  if ((newZone || lost || retry) && !Plan(*zone, car->position(), car->forward())) {
    if (newZone) engine::Log::Warning("RouteGuide: no way to " + zone->name());
    instruction_.clear();
    turns_.clear();
    marks_.Hide();
    return;
  }
  // Also runs in the frame of a new plan, since Plan leaves the guide point, turns and instruction
  // to Follow.
  if (hasRoute_) Follow(car->position(), car->forward(), dt);
}
