// Holds the player's car and tells the rest of the game where it is and which way it
// faces.
#pragma once
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/base/singleton.h"

class CarController2;
class CarHelper;

class ManagerObjectGameplay : public BasicSingleton<ManagerObjectGameplay> {
 public:
  engine::Ref<engine::Transform> Car_Transform;

  // The car's world position and unit forward; the origin and +z when no car is set
  // (reported once per scene).
  static engine::Vector3 Get_Position_Car();
  static engine::Vector3 Get_Direction_Foward_Car();
  // Null when no car is set.
  static engine::Transform* Get_Transform_Car();
  // The tow hitch and the driving model on the car's object; null when the car or the
  // component is missing.
  CarHelper* Get_Car_Helper();
  CarController2* Get_Car_Controller();

 private:
  bool reported_ = false;
};
