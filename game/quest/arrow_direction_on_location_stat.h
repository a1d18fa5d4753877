// A zone's heading rule: which way the car must face to complete the quest there.
// Zones stand at exactly 0 or exactly 90 degrees; each allows its directions within
// 20 degrees either way. Headings are atan2(forward.z, forward.x) in degrees.
#pragma once
#include "engine/core/math.h"

enum class ModeArrowDirection : int { foward = 0, backward = 1 };

class ArrowDirectionOnLocationStat {
 public:
  using ModeArrowDirection = ::ModeArrowDirection;
  static constexpr float ConfigDeltaAngle = 20;

  float Max_Angle_Top = 0, Min_Angle_Top = 0;
  float Max_Angle_Bottom = 0, Min_Angle_Bottom = 0;
  ModeArrowDirection Mode = ModeArrowDirection::foward;
  float angleParent = 0;

  // Records the zone's angle about the vertical axis and sets the windows.
  void InitStat(float angle);
  // Whether a car heading (degrees) is allowed; bounds included.
  bool Check_Right_Arrow_Direction(float angle) const;
  // The heading (degrees) in the middle of the allowed way.
  float Wanted_Heading() const;
};

// The heading of a direction on the ground: atan2(z, x) in degrees, in [-180, 180].
float HeadingOf(const engine::Vector3& forward);
