#include "game/autopilot/drive_controller.h"
#include "game/autopilot/flat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autopilot {

namespace {
using engine::Vector3;

// Ground direction, +z when there is none.

constexpr float kTurnBackSpeed = 2.0f;  // m/s when starting to turn round
// The turn round starts this far before its point: the forward part of it needs about a
// turning radius of road ahead.
constexpr float kTurnBackLead = 6.0f;
constexpr float kCreepSpeed = 0.8f;  // m/s for the last metre to the stop point
constexpr float kStuckSeconds = 2.5f;
constexpr float kUnstickSeconds = 1.5f;
constexpr float kTowingCorner = 0.7f;  // corner speeds while towing, as a share
constexpr float kYieldWait = 1.5f;     // seconds before backing off from waiting traffic
constexpr float kBackOffSeconds = 4;   // at most this long backing off
constexpr float kBackOffSpeed = 1.5f;  // m/s backwards
// Corner speeds for a driver who reacts this many seconds late, as a share per second.
constexpr float kLateCorner = 1.2f;
// How far along its heading the car looks for people and traffic: metres past its bumper,
// and seconds at its speed.
constexpr float kHeadingLook = 2.0f;
constexpr float kHeadingLookSeconds = 0.6f;
}  // namespace

void DriveController::Follow(LanePath path) {
  path_ = std::move(path);
  following_ = path_.segmentCount() > 0;
  arrived_ = false;
  segment_ = 0;
  offPath_ = 0;
  stuckTime_ = 0;
  waitedForYielding_ = 0;
  blocker_ = {};
  mode_ = Mode::Follow;
  modeTime_ = 0;
}

float DriveController::TargetSpeed(const LanePath::Place& place, float cap) const {
  float v = cap - 0.3f;
  // The stop point.
  v = std::min(v, std::max(kCreepSpeed, std::sqrt(2 * braking() * std::max(0.0f, place.remaining - 0.2f))));
  // The corners ahead, within braking distance of the top speed.
  float distance = path_.SegmentLength(place.segment) - place.along;
  for (int s = place.segment; s + 1 < path_.segmentCount() && distance < 80; ++s) {
    float corner = std::numeric_limits<float>::infinity();
    // Slowing starts a few metres before the corner's point, where the car begins to turn.
    float lead = 4;
    if (path_.turnBack[s + 1]) {
      corner = kTurnBackSpeed;
      lead = kTurnBackLead;
    } else {
      const Vector3 in = FlatUnitOrForward(path_.points[s + 1] - path_.points[s]);
      const Vector3 out = FlatUnitOrForward(path_.points[s + 2] - path_.points[s + 1]);
      const float angle = glm::degrees(std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f)));
      if (angle > 15) corner = std::clamp(5.0f + 7.0f * (1 - angle / 90), 4.0f, cap);
      if (towing_) corner *= kTowingCorner, lead += 3;
      if (reaction_ > 0) corner *= std::max(0.5f, 1 - kLateCorner * reaction_), lead += 2;
    }
    v = std::min(v, std::sqrt(corner * corner + 2 * braking() * std::max(0.0f, distance - lead)));
    distance += path_.SegmentLength(s + 1);
  }
  return std::max(0.0f, v);
}

Blocker DriveController::LookAhead(const CarState& car, float forwardSpeed, const LanePath::Place& place) const {
  Blocker found = NearestInPath(path_, place, obstacles_);
  // Also where the car is heading now: off its line (wide in a turn, pushed off by a
  // post) it may be about to run into someone the line passes by. Standing before them
  // it backs off, as from traffic that waits for it, and comes back to its line.
  LanePath heading;
  const Vector3 f = FlatUnitOrForward(car.forward);
  heading.points = {Flat(car.position), Flat(car.position) + f * 20.0f};
  heading.turnBack = {false, false};
  heading.endFacing = f;
  WatchSettings near;
  near.range = near.halfLength + kHeadingLook + std::max(0.0f, forwardSpeed) * kHeadingLookSeconds;
  Blocker ahead = NearestInPath(heading, LanePath::Place{}, obstacles_, near);
  // What stands on the path too (as near, give or take a metre) is the path's to handle.
  if (ahead.found() && ahead.distance + 1 < found.distance) {
    ahead.yields = true;
    found = ahead;
  }
  return found;
}

DriveCommand DriveController::FollowPath(const CarState& car, float forwardSpeed) {
  const LanePath::Place place = path_.Locate(car.position, segment_);
  segment_ = place.segment;
  offPath_ = place.offset;
  if (segment_ + 2 < static_cast<int>(path_.points.size()) && path_.turnBack[segment_ + 1] &&
      path_.SegmentLength(segment_) - place.along < kTurnBackLead) {
    // The lane's end on the way in and its start on the way out lie either side of the
    // street's centre, half its width apart.
    const Vector3 in = path_.points[segment_ + 1], out = path_.points[segment_ + 2];
    turnRound_.Start(car, (in + out) * 0.5f, in - path_.points[segment_], glm::length(out - in));
    mode_ = Mode::TurnRound;
    segment_ = std::min(segment_ + 2, path_.segmentCount() - 1);
    return {0, 0};
  }
  const float lookAhead = std::clamp(3 + 0.5f * std::abs(forwardSpeed), 4.0f, 10.0f);
  const Vector3 target = path_.Ahead(place, lookAhead);
  const Vector3 f = FlatUnitOrForward(car.forward);
  const Vector3 right{f.z, 0, -f.x};
  const Vector3 to = FlatUnitOrForward(target - car.position);
  const float alpha = std::atan2(glm::dot(to, right), glm::dot(to, f));
  const float steerAngle = glm::degrees(std::atan(2 * kWheelBase * std::sin(alpha) / lookAhead));
  DriveCommand c;
  c.steer = std::clamp(steerAngle / kMaxSteer, -1.0f, 1.0f);

  if (place.remaining < kStopDistance) {
    c.throttle = 0;  // brakes
    arrived_ = std::abs(forwardSpeed) < 0.3f;
    return c;
  }
  arrived_ = false;
  blocker_ = LookAhead(car, forwardSpeed, place);
  const float clear = SpeedToStopBefore(blocker_, kObstacleGap + reaction_ * std::max(0.0f, forwardSpeed), braking());
  const float want = std::min(TargetSpeed(place, car.speedCap), clear);
  if (clear < 0.5f) {
    c.throttle = 0;  // brakes and waits
    return c;
  }
  const float error = want - forwardSpeed;
  if (error > 0)
    c.throttle = std::clamp(0.25f + 0.4f * error, 0.1f, 1.0f);
  else if (error > -1)
    c.throttle = 0.02f;  // rolls on: a throttle of exactly 0 would brake
  else
    c.throttle = 0;
  return c;
}

DriveCommand DriveController::Update(const CarState& car, float dt, bool gateOpen) {
  if (!following_) return {};
  const Vector3 f = FlatUnitOrForward(car.forward);
  const float forwardSpeed = glm::dot(car.velocity, f);
  modeTime_ += dt;
  if (path_.turnBackAtStart) {
    // Turning round where it stands: it is taken to be in its lane, a quarter of the
    // street's width right of the centre.
    path_.turnBackAtStart = false;
    const Vector3 left{-f.z, 0, f.x};
    turnRound_.Start(car, car.position + left * (path_.halfWidth / 2), f, path_.halfWidth);
    mode_ = Mode::TurnRound;
  }
  switch (mode_) {
    case Mode::TurnRound:
      if (turnRound_.active()) {
        const DriveCommand c = turnRound_.Update(car, dt);
        if (turnRound_.active()) return c;
      }
      mode_ = Mode::Follow;
      modeTime_ = 0;
      break;
    case Mode::BackOff:
      // Out of the waiting traffic's way, until it sets off again.
      if (modeTime_ < kBackOffSeconds && blocker_.yields) {
        const LanePath::Place place = path_.Locate(car.position, segment_);
        blocker_ = LookAhead(car, forwardSpeed, place);
        if (ClearBehind(car.position, car.forward, obstacles_, 2))
          return {0, forwardSpeed > -kBackOffSpeed ? -0.4f : -0.02f};
        return {0, 0};  // something behind too: stands
      }
      mode_ = Mode::Follow;
      modeTime_ = 0;
      waitedForYielding_ = 0;
      break;
    case Mode::Unstick:
      if (modeTime_ < kUnstickSeconds && ClearBehind(car.position, car.forward, obstacles_, 2)) return {0, -0.7f};
      mode_ = Mode::Follow;
      modeTime_ = 0;
      stuckTime_ = 0;
      break;
    case Mode::Follow: break;
  }
  const DriveCommand c = FollowPath(car, forwardSpeed);
  if (mode_ != Mode::Follow) return c;
  // Stopped before traffic that stands as long as the car does: back off.
  const bool held = blocker_.yields && c.throttle == 0 && !arrived_;
  waitedForYielding_ = held && gateOpen ? waitedForYielding_ + dt : 0;
  if (waitedForYielding_ > kYieldWait) {
    mode_ = Mode::BackOff;
    modeTime_ = 0;
    return {0, 0};
  }
  // Pushing but not moving: something is in the way.
  if (gateOpen && c.throttle > 0.2f && std::abs(forwardSpeed) < 0.3f)
    stuckTime_ += dt;
  else
    stuckTime_ = 0;
  if (stuckTime_ > (towing_ ? 3 * kStuckSeconds : kStuckSeconds)) {
    mode_ = Mode::Unstick;
    modeTime_ = 0;
  }
  return c;
}

}  // namespace autopilot
