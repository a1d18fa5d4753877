/*
 * Answers questions about the car from one scene reference. The static getters go through the
 * singleton and fall back to fixed values when the reference is empty, while the component getters
 * work on the instance and return null.
 */
#include "game/session/manager_object_gameplay.h"

#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "game/vehicle/car_controller2.h"
#include "game/vehicle/car_helper.h"

ENGINE_REFLECT(ManagerObjectGameplay) {
  type.Base<engine::Behaviour>();
  type.Field("Car_Transform", &ManagerObjectGameplay::Car_Transform);
}

engine::Transform* ManagerObjectGameplay::Get_Transform_Car() {
  ManagerObjectGameplay* manager = INSTANCE();
  // The flag keeps callers that ask every frame from flooding the log.
  if (!manager->Car_Transform && !manager->reported_) {
    manager->reported_ = true;
    engine::Log::Error("ManagerObjectGameplay: no Car_Transform");
  }
  return manager->Car_Transform.get();
}

engine::Vector3 ManagerObjectGameplay::Get_Position_Car() {
  const engine::Transform* car = Get_Transform_Car();
  return car ? car->position() : engine::vec3::zero;
}

engine::Vector3 ManagerObjectGameplay::Get_Direction_Foward_Car() {
  const engine::Transform* car = Get_Transform_Car();
  return car ? car->forward() : engine::vec3::forward;
}

// Looked up afresh on each call, so a changed Car_Transform takes effect at once.
CarHelper* ManagerObjectGameplay::Get_Car_Helper() {
  return Car_Transform ? Car_Transform->gameObject().GetComponent<CarHelper>() : nullptr;
}

CarController2* ManagerObjectGameplay::Get_Car_Controller() {
  return Car_Transform ? Car_Transform->gameObject().GetComponent<CarController2>() : nullptr;
}
