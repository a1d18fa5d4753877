#include "game/autopilot/turn_round.h"
#include "game/autopilot/flat.h"

#include <cmath>

#include "game/autopilot/drive_controller.h"

namespace autopilot {

namespace {
using engine::Vector3;

constexpr float kTurnCreepSpeed = 1.5f;  // m/s while turning round
constexpr float kEdgeMargin = 0.8f;      // metres kept from the street's edges
constexpr float kGiveUp = 25;            // seconds: the path takes over whatever the heading

// Ground direction, +z when there is none.
float HeadingDegrees(const Vector3& forward) { return glm::degrees(std::atan2(forward.z, forward.x)); }
}  // namespace

void TurnRound::Start(const CarState& car, const Vector3& centre, const Vector3& way, float halfWidth) {
  centre_ = Vector3(centre.x, 0, centre.z);
  way_ = FlatUnitOrForward(way);
  halfWidth_ = halfWidth;
  startHeading_ = HeadingDegrees(FlatUnitOrForward(car.forward));
  time_ = 0;
  phase_ = Phase::Forward;
}

float TurnRound::Turned(const CarState& car) const {
  return engine::DeltaAngle(startHeading_, HeadingDegrees(FlatUnitOrForward(car.forward)));
}

DriveCommand TurnRound::Update(const CarState& car, float dt) {
  time_ += dt;
  const float turned = Turned(car);
  // A left turn grows the heading; past 180 it wraps to negative.
  const float progress = turned < -90 ? turned + 360 : turned;
  if (progress >= kDoneAngle || time_ > kGiveUp) {
    phase_ = Phase::Off;
    return {0, 0};
  }
  const Vector3 f = FlatUnitOrForward(car.forward);
  const Vector3 left{-way_.z, 0, way_.x};
  const float side = glm::dot(Vector3(car.position.x, 0, car.position.z) - centre_, left);
  const float forwardSpeed = glm::dot(car.velocity, f);
  const float reach = kHalfLength * std::abs(glm::dot(f, left));  // how far an end sticks out sideways
  switch (phase_) {
    case Phase::Forward:
      if (side + reach < halfWidth_ - kEdgeMargin) return {-1, forwardSpeed < kTurnCreepSpeed ? 0.35f : 0.02f};
      phase_ = Phase::StopAfterForward;
      return {-1, 0};
    case Phase::StopAfterForward:
      if (std::abs(forwardSpeed) > 0.2f) return {1, 0};
      phase_ = Phase::Back;
      return {1, 0};
    case Phase::Back:
      if (side - reach > -halfWidth_ + kEdgeMargin) return {1, forwardSpeed > -kTurnCreepSpeed ? -0.35f : -0.02f};
      phase_ = Phase::StopAfterBack;
      return {1, 0};
    case Phase::StopAfterBack:
      if (std::abs(forwardSpeed) > 0.2f) return {-1, 0};
      phase_ = Phase::Forward;
      return {-1, 0};
    case Phase::Off: break;
  }
  return {0, 0};
}

}  // namespace autopilot
