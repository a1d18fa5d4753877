// One quest location: the rectangle where the car must stop, the way it must face, and
// the points its characters and broken cars use. While its quest is current the zone
// shows a green ground arrow, a bobbing arrow, its rectangle and heading arrows on the
// ground, and the target marker that the mini-map and the screen arrow follow.
#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/quest/arrow_direction_on_location_stat.h"
#include "game/quest/location_zone.h"

class Zone : public engine::Behaviour {
 public:
  float delta_X_Left = 0, delta_X_Right = 0;
  float delta_Z_Bottom = 0, delta_Z_Top = 0;
  LocationZone m_location_Zone;
  ArrowDirectionOnLocationStat arrowDirectionOnLocationStat;
  engine::Ref<engine::Transform> Point_House;
  engine::Ref<engine::Transform> Point_TiepXuc;
  engine::Ref<engine::Transform> Point_Create_Bad_Car;
  engine::Ref<engine::GameObject> arrowGreenParticle;
  engine::Ref<engine::GameObject> arrowObj;
  engine::Ref<engine::GameObject> targetObj;
  // The rectangle and the allowed headings painted on the ground (from the level's
  // scene, hidden until the zone is enabled); may be empty.
  engine::Ref<engine::GameObject> groundMarker;

  // Builds the rectangle and the heading rule from the zone's pose. Runs once, when the
  // zone is first set up or when the quest sequencer reads it first, whichever is earlier.
  void SetUpZone();

  void Enable_Zone();
  // Hides the markers; a zone never enabled has none and nothing happens.
  void Disable_Zone();

  const LocationZone& Get_Location_Zone() const { return m_location_Zone; }
  const ArrowDirectionOnLocationStat& GetArrowDirectionOnLocationStat() const { return arrowDirectionOnLocationStat; }
  engine::Vector3 Get_Position_Point_House() const;
  engine::Vector3 Get_Position_TiepXuc() const;
  engine::Vector3 Get_Position_Point_Bad_Car() const;
  engine::Quaternion Get_Rotation_Point_Bad_Car() const;
  engine::Vector3 Get_DirectionFoward_Of_Point_Bad_Car() const;
  // The target marker's transform; null until the zone has been enabled.
  engine::Transform* Get_Transform_Icon_Target_Location() const;

 protected:
  void Awake() override { SetUpZone(); }

 private:
  const engine::Transform& Point(const engine::Ref<engine::Transform>& point, const char* field) const;
  bool setUp_ = false;
};
