// A zone's heading rule: which way the car must face to complete the quest there. The
// zone faces its forward on the ground (forward mode) or the opposite way (backward
// mode); the car passes while its heading lies within ConfigDeltaAngle of that way on
// either side, bounds included, across +-180 as anywhere else. Headings are
// atan2(forward.z, forward.x) in degrees.
#pragma once
#include "engine/core/math.h"

enum class ModeArrowDirection : int { foward = 0, backward = 1 };

class ArrowDirectionOnLocationStat {
 public:
  using ModeArrowDirection = ::ModeArrowDirection;
  static constexpr float ConfigDeltaAngle = 20;

  // Kept because the scene files carry them; the rule reads none of them.
  float Max_Angle_Top = 0, Min_Angle_Top = 0;
  float Max_Angle_Bottom = 0, Min_Angle_Bottom = 0;
  ModeArrowDirection Mode = ModeArrowDirection::foward;

  // Takes the zone's forward direction (its height ignored) with Mode as the way the car
  // must face. A zone with no way on the ground accepts nothing.
  void InitStat(const engine::Vector3& zoneForward);
  // Whether a car heading (degrees, any turn) is allowed.
  bool Check_Right_Arrow_Direction(float heading) const;
  // The heading (degrees) in the middle of the allowed way.
  float Wanted_Heading() const { return wantedHeading_; }

 private:
  bool set_ = false;
  float wantedHeading_ = 0;
};

// The heading of a direction on the ground: atan2(z, x) in degrees, in [-180, 180].
float HeadingOf(const engine::Vector3& forward);
