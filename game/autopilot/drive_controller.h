// Turns a lane path and the car's state into the two input axes a player would give:
// steering by pursuing a point ahead on the path, and a speed that the next corners and
// the stop point allow, braking by letting the throttle go. Slows or waits for what stands
// in its path, backing off from traffic that waits for it. Turns the car round where the
// path says so, and backs off when it is stuck. Towing, it drives gentler.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "game/autopilot/lane_path.h"
#include "game/autopilot/obstacle_watch.h"
#include "game/autopilot/turn_round.h"
#include "game/city/level_rules.h"

namespace autopilot {

struct CarState {
  engine::Vector3 position{0, 0, 0};
  engine::Vector3 forward{0, 0, 1};
  engine::Vector3 velocity{0, 0, 0};
  float speedCap = level_rules::kSlowestCarSpeed;  // m/s
};

struct DriveCommand {
  float steer = 0;     // the "Horizontal" axis: -1 full left, +1 full right
  float throttle = 0;  // the "Vertical" axis; exactly 0 brakes
};

class DriveController {
 public:
  static constexpr float kWheelBase = 2.6f;     // metres, the car rig's axles
  static constexpr float kMaxSteer = 30.0f;     // degrees at full lock
  static constexpr float kBraking = 2.5f;       // m/s^2 planned for slowing down
  static constexpr float kStopDistance = 0.4f;  // close enough to the stop point
  static constexpr float kObstacleGap = 1.5f;   // metres kept from an obstacle's edge

  // What stands in the streets this frame (read by the next Update).
  void Watch(std::vector<Obstacle> obstacles) { obstacles_ = std::move(obstacles); }
  // A broken car on the rope: wider, slower turns, earlier braking, and no reversing
  // unless nothing else gets the car free.
  void Towing(bool towing) { towing_ = towing; }
  bool towing() const { return towing_; }
  // Seconds between seeing and acting (a keyboard player's): corners are taken slower
  // and obstacles kept further off by the distance covered meanwhile.
  void Reaction(float seconds) { reaction_ = seconds; }
  // The nearest obstacle in the path at the last Update.
  const Blocker& blocker() const { return blocker_; }

  void Follow(LanePath path);
  void Clear() {
    path_ = {};
    following_ = false;
  }
  bool following() const { return following_; }
  // Standing at the stop point.
  bool arrived() const { return arrived_; }
  // The car left the path by more than this many metres (the caller plans again).
  float offPath() const { return offPath_; }
  const LanePath& path() const { return path_; }

  // One frame; `dt` is its game time. `gateOpen`: the car answers the input.
  DriveCommand Update(const CarState& car, float dt, bool gateOpen = true);

 private:
  enum class Mode { Follow, TurnRound, Unstick, BackOff };
  DriveCommand FollowPath(const CarState& car, float forwardSpeed);
  // The nearest obstacle along the path or, close ahead, along the car's heading.
  Blocker LookAhead(const CarState& car, float forwardSpeed, const LanePath::Place& place) const;
  float TargetSpeed(const LanePath::Place& place, float cap) const;
  float braking() const { return towing_ ? kBraking * 0.6f : kBraking; }

  LanePath path_;
  bool following_ = false;
  bool arrived_ = false;
  float offPath_ = 0;
  int segment_ = 0;
  Mode mode_ = Mode::Follow;
  float modeTime_ = 0;
  TurnRound turnRound_;
  float stuckTime_ = 0;
  std::vector<Obstacle> obstacles_;
  Blocker blocker_;
  float waitedForYielding_ = 0;  // seconds stopped before traffic that waits for the car
  bool towing_ = false;
  float reaction_ = 0;
};

}  // namespace autopilot
