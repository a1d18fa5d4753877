/*
 * Reduces a zone's forward direction to one wanted heading and compares car headings with it.
 * InitStat has to run before the check, and again after Mode changes, because the check reads only
 * the stored result.
 */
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

namespace {
// A zone's forward read back from its rotation is off by a rounding error; a window's
// bound is still met.
constexpr float kBoundSlack = 1e-3f;
}  // namespace

void ArrowDirectionOnLocationStat::InitStat(const engine::Vector3& zoneForward) {
  const engine::Vector3 ground{zoneForward.x, 0, zoneForward.z};
  // Compares the squared length, so a ground direction shorter than about 1e-6, as of a zone
  // facing straight up, counts as none.
  set_ = ground.x * ground.x + ground.z * ground.z > 1e-12f;
  if (!set_) return;
  wantedHeading_ = HeadingOf(Mode == ModeArrowDirection::foward ? ground : -ground);
}

// The difference is taken around the circle: for a wanted 170, a heading of -175 is 15 degrees off
// and passes, while -165 is 25 off and fails.
bool ArrowDirectionOnLocationStat::Check_Right_Arrow_Direction(float heading) const {
  return set_ && std::isfinite(heading) &&
         std::abs(engine::DeltaAngle(wantedHeading_, heading)) <= ConfigDeltaAngle + kBoundSlack;
}

float HeadingOf(const engine::Vector3& forward) { return std::atan2(forward.z, forward.x) * 57.29578f; }
