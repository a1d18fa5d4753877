// An arrow image on the screen that points from the car toward the active zone's target
// marker, sits on the marker's screen position clamped to the screen, and hides when car
// and marker are close on the screen.
#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/session/singleton.h"

class ArrowDirectionQuest : public BasicSingleton<ArrowDirectionQuest> {
 public:
  engine::Ref<engine::Transform> Image_Arrow;
  engine::Ref<engine::Camera> Cm_Main;
  float distance = 0;  // screen pixels (depth included) at or under which the arrow hides
  engine::Ref<engine::Transform> Trans_Current_Zone;
  engine::Vector3 Position_Car_Caching{0, 0, 0};
  engine::Vector3 Position_Trans_Current_Zone_Caching{0, 0, 0};
  engine::Vector3 Position_Image_Arrow_Caching{0, 0, 0};

  void Update_Direction_Arrow();
  void Init_Arrow_Direction(engine::Transform* zone) { Trans_Current_Zone = engine::Ref<engine::Transform>(zone); }
};
