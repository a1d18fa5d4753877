#include "game/quest/arrow_direction_on_location_stat.h"

#include <cmath>

#include "engine/core/reflection.h"

ENGINE_ENUM(ModeArrowDirection, {"foward", ModeArrowDirection::foward}, {"backward", ModeArrowDirection::backward});

ENGINE_RECORD(ArrowDirectionOnLocationStat) {
  type.Field("Max_Angle_Top", &ArrowDirectionOnLocationStat::Max_Angle_Top)
      .Field("Min_Angle_Top", &ArrowDirectionOnLocationStat::Min_Angle_Top)
      .Field("Max_Angle_Bottom", &ArrowDirectionOnLocationStat::Max_Angle_Bottom)
      .Field("Min_Angle_Bottom", &ArrowDirectionOnLocationStat::Min_Angle_Bottom)
      .Field("Mode", &ArrowDirectionOnLocationStat::Mode);
}

void ArrowDirectionOnLocationStat::InitStat(float angle) {
  angleParent = angle;
  const bool fwd = Mode == ModeArrowDirection::foward;
  if (angle == 0) {
    if (fwd) {
      Min_Angle_Top = 90 - ConfigDeltaAngle;
      Max_Angle_Top = 90 + ConfigDeltaAngle;
    } else {
      Min_Angle_Bottom = -90 - ConfigDeltaAngle;
      Max_Angle_Bottom = -90 + ConfigDeltaAngle;
    }
  } else if (angle == 90) {
    if (fwd) {
      Min_Angle_Top = -ConfigDeltaAngle;
      Max_Angle_Top = ConfigDeltaAngle;
    } else {
      // The top window stops at 179: a heading of exactly 180 is refused.
      Min_Angle_Top = 180 - ConfigDeltaAngle;
      Max_Angle_Top = 179;
      Min_Angle_Bottom = -180;
      Max_Angle_Bottom = -180 + ConfigDeltaAngle;
    }
  }
}

bool ArrowDirectionOnLocationStat::Check_Right_Arrow_Direction(float angle) const {
  const bool top = Min_Angle_Top <= angle && angle <= Max_Angle_Top;
  const bool bottom = Min_Angle_Bottom <= angle && angle <= Max_Angle_Bottom;
  const bool fwd = Mode == ModeArrowDirection::foward;
  if (angleParent == 0) return fwd ? top : bottom;
  if (angleParent == 90) return fwd ? top : (top || bottom);
  return false;
}

float ArrowDirectionOnLocationStat::Wanted_Heading() const {
  const bool fwd = Mode == ModeArrowDirection::foward;
  if (angleParent == 90) return fwd ? 0.0f : 180.0f;
  return fwd ? 90.0f : -90.0f;
}

float HeadingOf(const engine::Vector3& forward) { return std::atan2(forward.z, forward.x) * 57.29578f; }
