// The mini-map camera's behaviour: keeps the map north-up (north, +z, at the top, however
// the car it rides on turns), and keeps the active zone's target marker within a fixed
// radius of the car, so that a mini-map showing that radius always shows the marker, on
// its edge when the zone is farther away.
#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/base/singleton.h"

class MiniMap : public BasicSingleton<MiniMap> {
 public:
  engine::Ref<engine::Transform> Transform_Icon_Quest_Current;
  float Size_MiniMap = 0;  // world units
  engine::Vector3 orgin_Icon_Quest_Current{0, 0, 0};
  engine::Vector3 DIRtemp{0, 0, 0};

  // Takes the marker and remembers where it stands now: the zone's true target position.
  void Init_MiniMap(engine::Transform* trans_Icon);
  void Update_Icon_Quest();

 protected:
  void LateUpdate() override;
};
