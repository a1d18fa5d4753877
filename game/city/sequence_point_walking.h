// One pedestrian route: a spawn point and way points walked in order, each leg in a
// fixed time with a turn toward it, and a 2 s pause at every way point. The pedestrian
// stays at the last one.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

class PeopleWalking;

class SequencePointWalking {
 public:
  engine::Ref<engine::Transform> Point_Create;
  std::vector<engine::Ref<engine::Transform>> Array_Way_Point_Walking;
  float Time_Move = 0;                                             // seconds per leg, whatever its length
  float Time_Rotate = 0;                                           // seconds to turn toward the next way point
  engine::tween::Ease Ease_Walking = engine::tween::Ease::Linear;  // over the whole walk
  engine::Ref<engine::GameObject> temp;                            // the pedestrian last given this route
  engine::tween::Sequence Sequence_Walking;

  engine::Transform* POINT_CREATE() const { return Point_Create.get(); }

  // Builds and starts this route's walk for the pedestrian `pw` on `People_Transform`.
  void Add_People_Walking(engine::Transform& People_Transform, PeopleWalking& pw);

  // The spawn point's position (the origin, with an error, when it is not set).
  engine::Vector3 Position_Point_Create() const;
  // Way point `index`'s position (the origin, with an error, when there is none).
  engine::Vector3 Position_Point_Way_ByIndex(int index) const;
  // The rotation looking along way point `index`'s forward (identity when none).
  engine::Quaternion Rotation_Look_Foward_PointEnd(int index) const;

 private:
  const engine::Transform* WayPoint(int index) const;
};
