// Turning the car round on a street too narrow for one sweep: forward on full left lock
// until the front nears the far edge, stop, backward on full right lock until the rear
// nears the near edge, stop, and again, until it faces back the way it came.
#pragma once
#include "engine/core/math.h"

namespace autopilot {

struct CarState;
struct DriveCommand;

class TurnRound {
 public:
  static constexpr float kDoneAngle = 155;    // degrees turned when the path takes over
  static constexpr float kHalfLength = 2.1f;  // metres from the car's centre to either end

  // `centre` is a point on the street's centre line, `way` the way the car came along it
  // and `halfWidth` half the street's width.
  void Start(const CarState& car, const engine::Vector3& centre, const engine::Vector3& way, float halfWidth);
  bool active() const { return phase_ != Phase::Off; }
  DriveCommand Update(const CarState& car, float dt);

 private:
  enum class Phase { Off, Forward, StopAfterForward, Back, StopAfterBack };
  float Turned(const CarState& car) const;

  Phase phase_ = Phase::Off;
  engine::Vector3 centre_{0, 0, 0}, way_{0, 0, 1};
  float halfWidth_ = 4;
  float startHeading_ = 0;
  float time_ = 0;
};

}  // namespace autopilot
