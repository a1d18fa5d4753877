/*
 * Each call projects the car's world position through the camera and moves this object there;
 * without a car or a camera the bar stays where it was.
 */
#include "game/vehicle/health_bar_world.h"

#include "engine/core/reflection.h"

ENGINE_REFLECT(HealthBarWorld) {
  type.Base<engine::Behaviour>();
  type.Field("car_Target", &HealthBarWorld::car_Target)
      .Field("main_Camera", &HealthBarWorld::main_Camera)
      .Field("offset", &HealthBarWorld::offset)
      .Field("cache_Car_Target_Position", &HealthBarWorld::cache_Car_Target_Position)
      .Method("UpdatePositionWorldOnScreen", &HealthBarWorld::UpdatePositionWorldOnScreen);
}

void HealthBarWorld::UpdatePositionWorldOnScreen() {
  if (!car_Target || !main_Camera) return;
  cache_Car_Target_Position = car_Target->position();
  const engine::Vector3 screen = main_Camera->WorldToScreenPoint(cache_Car_Target_Position);
  // The projected z is dropped, so the bar's z is offset.z alone.
  transform().position(engine::Vector3{screen.x, screen.y, 0} + offset);
}
