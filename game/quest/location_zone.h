// A quest rectangle on the ground, aligned with the world x and z axes. The y range is
// kept for the record; no test reads it.
#pragma once
#include "engine/core/math.h"

class LocationZone {
 public:
  float Min_X_Zone = 0, Max_X_Zone = 0;
  float Min_Y_Zone = 0, Max_Y_Zone = 0;
  float Min_Z_Zone = 0, Max_Z_Zone = 0;

  LocationZone() = default;
  LocationZone(float minX, float maxX, float minZ, float maxZ)
      : Min_X_Zone(minX), Max_X_Zone(maxX), Min_Z_Zone(minZ), Max_Z_Zone(maxZ) {}

  float MIN_X_ZONE() const { return Min_X_Zone; }
  float MAX_X_ZONE() const { return Max_X_Zone; }
  float MIN_Y_ZONE() const { return Min_Y_Zone; }
  float MAX_Y_ZONE() const { return Max_Y_Zone; }
  float MIN_Z_ZONE() const { return Min_Z_Zone; }
  float MAX_Z_ZONE() const { return Max_Z_Zone; }

  // Whether a world position lies inside, bounds included; its height is ignored.
  bool Contains(const engine::Vector3& p) const {
    return Min_X_Zone <= p.x && p.x <= Max_X_Zone && Min_Z_Zone <= p.z && p.z <= Max_Z_Zone;
  }
};
