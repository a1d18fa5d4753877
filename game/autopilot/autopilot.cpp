/*
 * Drives the car to the zone ahead by sending steering and throttle to Input, or to a shared
 * published record. Each Update handles the buttons, finds the zone, plans a lane path when one is
 * needed, gathers the car's state and the obstacles, and has drive_ turn them into a command for
 * Steer. Plan routes over the street graph or, when Guided, takes the route RouteGuide shows. With
 * Keys, DecideAsKeys stands between state and command, adding a reaction delay and full-key
 * presses.
 */
#include "game/autopilot/autopilot.h"

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/autopilot/lane_path.h"
#include "game/quest/zone_approach.h"
#include "game/city/street_geometry.h"
#include "game/city/street_graph.h"
#include "game/city/street_route.h"
#include "game/quest/route_guide.h"
#include "game/quest/zone.h"
#include "game/session/manager_object_gameplay.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_helper.h"
#include "game/vehicle/input_manager.h"

ENGINE_REFLECT(Autopilot) {
  type.Base<engine::Behaviour>();
  type.Field("Buttons_To_Press", &Autopilot::Buttons_To_Press)
      .Field("Keys", &Autopilot::Keys)
      .Field("Guided", &Autopilot::Guided)
      .Field("Publish", &Autopilot::Publish);
}

namespace {
constexpr float kReplanOffPath = 6;  // metres off the path before planning again
constexpr float kReplanPause = 1;    // seconds between plans
// Standing at the stop point facing a way the zone refuses (the street's own way can be
// the refused degree): back up this long, then plan a fresh run-in.
constexpr float kWrongWayWait = 1;
constexpr float kBackUpSeconds = 2.5f;
// A keyboard player's decisions and reaction time, in seconds.
constexpr float kDecisionPeriod = 0.25f;
constexpr float kReactionTime = 0.25f;
constexpr float kKeySteer = 0.3f;  // a wanted steering under this leaves the keys straight

// The limits themselves give 0: with a dead zone of 0.3, 0.3 reads 0 and 0.31 reads 1.
float Key(float axis, float deadZone) { return axis > deadZone ? 1.0f : axis < -deadZone ? -1.0f : 0.0f; }

// One record for all instances, made on first use; it outlives the component, which is why
// OnDestroy zeroes its command.
Autopilot::Published& publishedNow() {
  static Autopilot::Published p;
  return p;
}
}  // namespace

const Autopilot::Published& Autopilot::published() { return publishedNow(); }

// Plans are retried about once a second, so an unchanged problem would otherwise fill the log.
void Autopilot::ReportOnce(const std::string& problem) {
  if (problem == lastProblem_) return;
  lastProblem_ = problem;
  engine::Log::Warning("Autopilot: " + problem);
}

bool Autopilot::FollowShownRoute(Zone& zone) {
  plannedZone_ = engine::Ref<Zone>(&zone);
  sincePlan_ = 0;
  drive_.Clear();
  const RouteGuide* guide = engine::FindObjectOfType<RouteGuide>();
  engine::Transform* car = ManagerObjectGameplay::Get_Transform_Car();
  if (!guide || !guide->hasRoute() || !car) {
    ReportOnce("the HUD shows no way to " + zone.name());
    return false;
  }
  // Stored only once the route is taken, so a failed attempt leaves this generation still new to
  // Update.
  shownRoute_ = guide->generation();
  drive_.Follow(autopilot::BuildLanePath(car->position(), guide->Remaining(), guide->target(), guide->laneOffset()));
  return true;
}

// Goes from zone to a target on a street, from car to that target over the graph, and from that
// route to a lane path. Any step can fail, and false tells Update to stand still.
bool Autopilot::Plan(Zone& zone) {
  if (Guided) return FollowShownRoute(zone);
  // Recorded before anything can fail: the zone then no longer counts as new, and the next try
  // waits for kReplanPause instead of running every frame.
  plannedZone_ = engine::Ref<Zone>(&zone);
  sincePlan_ = 0;
  drive_.Clear();
  const StreetGraph* graph = StreetGraph::Get();
  engine::Transform* car = ManagerObjectGameplay::Get_Transform_Car();
  if (!graph || !car) {
    ReportOnce(!graph ? "the scene has no street graph" : "the scene has no car");
    return false;
  }
  zone.SetUpZone();
  const auto target = approach::ApproachZone(zone.Get_Location_Zone(), zone.GetArrowDirectionOnLocationStat(),
                                             graph->Nodes, graph->Edges, graph->Road_Width);
  if (!target) {
    ReportOnce("no street runs through " + zone.name() + " the way it must be faced");
    return false;
  }
  const auto route = streets::PlanRoute(graph->Nodes, graph->Edges, car->position(), car->forward(), target->goal);
  if (!route) {
    ReportOnce("no route to " + zone.name());
    return false;
  }
  drive_.Follow(autopilot::BuildLanePath(car->position(), *route, *target, streets::LaneOffset(graph->Road_Width)));
  return true;
}

void Autopilot::Steer(float steer, float throttle) {
  if (Publish) {
    Published& p = publishedNow();
    // Counts changes only; repeating the same pair is no new decision.
    if (p.steer != steer || p.throttle != throttle) ++p.decisions;
    p.steer = steer;
    p.throttle = throttle;
    return;
  }
  engine::Input::SetAxisOverride("Vertical", throttle);
  if (!Keys) {
    engine::Input::SetAxisOverride("Horizontal", steer);
    return;
  }
  // A keyboard player's steering keys, with their ramp.
  engine::Input::ClearAxisOverride("Horizontal");
  // Both keys are set on each call, so changing sides releases the other key and a steer of 0
  // releases both.
  engine::Input::SimulateKey(engine::KeyCode::LeftArrow, steer < 0);
  engine::Input::SimulateKey(engine::KeyCode::RightArrow, steer > 0);
}

// Runs every frame to record what is seen, but decides only once per kDecisionPeriod and repeats
// the last keys in between. The front of seen_ is the newest sample at least kReactionTime old, or
// the oldest one while none is. At time 10 with samples at 9.70, 9.74 and 9.78, the limit is 9.75,
// so 9.70 is dropped and 9.74 is used.
autopilot::DriveCommand Autopilot::DecideAsKeys(const autopilot::CarState& now, std::vector<autopilot::Obstacle> seen) {
  const double t = engine::Time::time();
  seen_.push_back({t, now, std::move(seen)});
  while (seen_.size() > 1 && seen_[1].time <= t - kReactionTime) seen_.pop_front();
  sinceDecision_ += engine::Time::deltaTime();
  if (decided_ && sinceDecision_ < kDecisionPeriod) return keys_;
  // What was seen a reaction time ago, carried on as the player expects it to move.
  const Seen& then = seen_.front();
  autopilot::CarState car = then.car;
  const float late = static_cast<float>(t - then.time);
  // At 10 m/s and 0.26 s late, the car is expected 2.6 m further on.
  car.position += then.car.velocity * late;
  // The heading carried on too, at the turn rate seen just before.
  if (seen_.size() > 1) {
    const Seen& next = seen_[1];
    const float span = static_cast<float>(next.time - then.time);
    // Samples with the same time, as when game time stands still, would divide by zero. Otherwise
    // headings 90 and 91 taken 0.02 s apart give a rate of 50, and 0.26 s late adds 13.
    if (span > 1e-4f) {
      const float turn = engine::DeltaAngle(HeadingOf(then.car.forward), HeadingOf(next.car.forward)) / span;
      car.forward = approach::FacingOf(HeadingOf(then.car.forward) + turn * late);
    }
  }
  // Those walking and driving are expected to keep on as they were seen.
  std::vector<autopilot::Obstacle> expected = then.obstacles;
  for (autopilot::Obstacle& o : expected) o.position += o.velocity * late;
  drive_.Watch(std::move(expected));
  // Called once per decision, so the step is the whole time since the last one, not one frame's.
  const autopilot::DriveCommand c =
      drive_.Update(car, decided_ ? sinceDecision_ : engine::Time::deltaTime(), InputManager::IS_LOOP_INPUT);
  // Any push is a full key: the speed cap holds the top speed; a zero throttle brakes.
  keys_ = {Key(c.steer, kKeySteer), Key(c.throttle, 0)};
  sinceDecision_ = 0;
  decided_ = true;
  return keys_;
}

// Without Publish the presser does the pressing itself. With it, only the due button's centre is
// published, and the raised count marks a new tap. Unscaled time keeps this going while the time
// scale is 0.
void Autopilot::PressButtons() {
  if (!Publish) {
    presser_.Update(Buttons_To_Press, engine::Time::unscaledTime());
    return;
  }
  engine::Button* button = presser_.Next(Buttons_To_Press, engine::Time::unscaledTime());
  if (!button) return;
  engine::Vector3 corners[4];
  button->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
  Published& p = publishedNow();
  p.pressAt = engine::Vector2((corners[0] + corners[2]) * 0.5f);
  ++p.presses;
  engine::Log::Info("Autopilot: tap " + button->gameObject().name());
}

void Autopilot::Update() {
  // Comes before the early returns, so buttons are pressed even with no zone or car.
  PressButtons();
  Zone* zone = RouteGuide::ZoneAhead();
  engine::Transform* car = zone ? ManagerObjectGameplay::Get_Transform_Car() : nullptr;
  if (!zone || !car) {
    Steer(0, 0);  // nothing to drive to: stand still
    return;
  }
  sincePlan_ += engine::Time::deltaTime();
  if (backingUp_ > 0) {
    // Stands while anything is behind: a pedestrian struck loses the level.
    const bool clear = autopilot::ClearBehind(car->position(), car->forward(),
                                              watch_.Look(car->position(), engine::Time::deltaTime()), 2);
    backingUp_ -= engine::Time::deltaTime();
    Steer(0, clear ? (Keys ? -1.0f : -0.7f) : 0);
    // A failure needs no handling here, since Plan has restarted sincePlan_ and the retry below
    // follows.
    if (backingUp_ <= 0) Plan(*zone);
    return;
  }
  // Guided, a new zone means nothing until its route shows (newRoute below).
  const bool newZone = zone != plannedZone_.get() && !Guided;
  // The pause matters when a fresh path itself starts more than kReplanOffPath away; without it,
  // planning would run every frame.
  const bool lost = drive_.following() && drive_.offPath() > kReplanOffPath && sincePlan_ > kReplanPause;
  const bool retry = !drive_.following() && sincePlan_ > kReplanPause;
  const RouteGuide* guide = Guided ? engine::FindObjectOfType<RouteGuide>() : nullptr;
  // A new route on the HUD is taken up a reaction time after it shows.
  if (guide && guide->generation() != seenRoute_) {
    // Each change restarts the wait, so a route replaced within the reaction time is never taken
    // up.
    seenRoute_ = guide->generation();
    routeSeenAt_ = engine::Time::time();
  }
  const bool newRoute = guide && guide->hasRoute() && guide->generation() != shownRoute_ &&
                        engine::Time::time() - routeSeenAt_ >= kReactionTime;
  if ((newZone || lost || retry || newRoute) && !Plan(*zone)) {
    Steer(0, 0);
    return;
  }
  autopilot::CarState state;
  state.position = car->position();
  state.forward = car->forward();
  engine::GameObject& carObject = car->gameObject();
  if (auto* body = carObject.GetComponent<engine::Rigidbody>()) state.velocity = body->velocity();
  if (auto* controller = carObject.GetComponent<CarController2>()) state.speedCap = controller->MaxVelocityVariable;
  const CarHelper* hitch = carObject.GetComponent<CarHelper>();
  // Set every frame, because a car can be hitched or dropped between plans.
  drive_.Towing(hitch && hitch->bad_Car_GO_Selected);
  std::vector<autopilot::Obstacle> obstacles = watch_.Look(state.position, engine::Time::deltaTime());
  autopilot::DriveCommand c;
  if (Keys) {
    drive_.Reaction(kReactionTime);
    c = DecideAsKeys(state, std::move(obstacles));
  } else {
    drive_.Watch(std::move(obstacles));
    c = drive_.Update(state, engine::Time::deltaTime(), InputManager::IS_LOOP_INPUT);
  }
  const bool wrongWay = drive_.arrived() && InputManager::IS_LOOP_INPUT &&
                        !zone->GetArrowDirectionOnLocationStat().Check_Right_Arrow_Direction(HeadingOf(state.forward));
  // Counts unbroken time only; one frame facing an accepted way, or not arrived, starts it again.
  wrongWayTime_ = wrongWay ? wrongWayTime_ + engine::Time::deltaTime() : 0;
  if (wrongWayTime_ > kWrongWayWait) {
    wrongWayTime_ = 0;
    // Takes effect from the next Update; this frame still sends the command already decided.
    backingUp_ = kBackUpSeconds;
  }
  Steer(c.steer, c.throttle);
}

// Overrides and simulated keys live in Input and would keep driving after this component is gone.
// Vertical is cleared with Keys too, since Steer overrides it in both modes.
void Autopilot::OnDestroy() {
  if (Publish) {
    Steer(0, 0);
    return;
  }
  if (Keys) {
    engine::Input::SimulateKey(engine::KeyCode::LeftArrow, false);
    engine::Input::SimulateKey(engine::KeyCode::RightArrow, false);
  }
  engine::Input::ClearAxisOverride("Horizontal");
  engine::Input::ClearAxisOverride("Vertical");
}
