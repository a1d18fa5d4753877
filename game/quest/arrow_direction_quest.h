// An arrow image on the screen that points from the car toward the route's point ahead
// (RouteGuide; the active zone's target marker when there is no route), sits on that
// point's screen position kept inside the HUD's safe area (on its
// edge when the marker is off it or behind the camera), and hides when car and marker
// are close on the screen.
#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/quest/guide_arrow_place.h"
#include "game/base/singleton.h"

class ArrowDirectionQuest : public BasicSingleton<ArrowDirectionQuest> {
 public:
  engine::Ref<engine::Transform> Image_Arrow;
  engine::Ref<engine::Camera> Cm_Main;
  float distance = 0;  // screen pixels (depth included) at or under which the arrow hides
  // The safe area, as fractions (see GuideArrowArea): the top band, the mini-map's
  // corner, the margin from the edges.
  float Safe_Top = GuideArrowArea{}.top;
  engine::Vector2 Safe_Mini_Map = GuideArrowArea{}.miniMap;
  float Safe_Margin = GuideArrowArea{}.margin;
  engine::Ref<engine::Transform> Trans_Current_Zone;
  engine::Vector3 Position_Car_Caching{0, 0, 0};
  engine::Vector3 Position_Trans_Current_Zone_Caching{0, 0, 0};
  engine::Vector3 Position_Image_Arrow_Caching{0, 0, 0};

  void Update_Direction_Arrow();
  void Init_Arrow_Direction(engine::Transform* zone) { Trans_Current_Zone = engine::Ref<engine::Transform>(zone); }
};
