// The points and the zone list that a level's layout holder carries; LevelController and
// BossCity share them.
#pragma once
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/quest/zone.h"
#include "game/base/singleton.h"

template <class T> class LevelLayout : public BasicSingleton<T> {
 public:
  std::vector<engine::Ref<Zone>> List_Zone_In_City;  // zone i belongs to quest i
  engine::Ref<engine::Transform> Point_Start_Of_CAR;
  engine::Ref<engine::Transform> Point_Safe;

  const std::vector<engine::Ref<Zone>>& LIST_ZONE_IN_CITY() const { return List_Zone_In_City; }

  void DisableAllZone() {
    for (const engine::Ref<Zone>& zone : List_Zone_In_City)
      if (zone) zone->Disable_Zone();
  }
  engine::Vector3 Get_Position_Point_Start_Of_Car() const {
    return Point(Point_Start_Of_CAR, "Point_Start_Of_CAR").position();
  }
  engine::Vector3 Get_Euler_Angle_Point_Start_Of_Car() const {
    return Point(Point_Start_Of_CAR, "Point_Start_Of_CAR").eulerAngles();
  }
  engine::Vector3 Get_Position_Point_Safe_For_Car() const { return Point(Point_Safe, "Point_Safe").position(); }
  // Faces along the safe point's forward with the world up; any roll is dropped.
  engine::Quaternion Get_Rotation_Point_Safe_For_Car() const {
    return engine::LookRotation(Point(Point_Safe, "Point_Safe").forward(), engine::vec3::up);
  }

 private:
  // A missing point is reported and the holder's own transform stands in.
  const engine::Transform& Point(const engine::Ref<engine::Transform>& point, const char* field) const {
    if (point) return *point;
    engine::Log::Error(this->name() + ": no " + field + "; using the object's own transform");
    return this->transform();
  }
};
