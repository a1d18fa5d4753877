/*
 * At start, settles which car is driven and its speed rating, hands the rating to the driving
 * model, then shows the matching body and points the model's wheels at that body's colliders and
 * meshes. Start does this in one pass, and BindWheels works on the body it picked. A missing
 * catalogue, controller or body is logged, and the steps that don't depend on it still run.
 */
#include "game/vehicle/car_skin_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/economy/game_data_base.h"
#include "game/base/level_state.h"

ENGINE_REFLECT(CarSkinManager) {
  type.Base<engine::Behaviour>();
  type.Field("carController2", &CarSkinManager::carController2).Field("List_Car_Skin", &CarSkinManager::List_Car_Skin);
}

namespace {
// Null stays null, so a wheel without a mesh is bound with an empty model instead of being
// dereferenced.
engine::GameObject* ObjectOf(const engine::Ref<engine::Transform>& model) {
  return model ? &model->gameObject() : nullptr;
}
}  // namespace

void CarSkinManager::Start() {
  if (const LevelState* level = LevelState::Current(); level && level->designerMode) {
    carId_ = 0;
    speed_ = GameDataBase::speed_CAR_1;
  } else {
    carId_ = GetSavedInt(CarData::Keys::CURRENT_ID_CAR_KEY, 0);
    const CarData* car = GameDataBase::INSTANCE ? GameDataBase::INSTANCE->GetCarDataByIndex(carId_) : nullptr;
    if (!GameDataBase::INSTANCE) engine::Log::Error("CarSkinManager: no car catalogue");
    // An unknown car drives with the first car's rating.
    speed_ = car ? car->SPEED() : GameDataBase::speed_CAR_1;
  }
  CarController2* controller = carController2.get();
  if (controller)
    controller->SetUpSpeedForCar(speed_);
  else
    engine::Log::Error("CarSkinManager: no carController2");
  for (const engine::Ref<CarSkin>& skin : List_Car_Skin) {
    // Empty slots are skipped and the first body with the ID wins; the return below leaves later
    // duplicates untouched.
    if (!skin || skin->ID != carId_) continue;
    shown_ = skin;
    skin->gameObject().SetActive(true);
    engine::Log::Warning(skin->gameObject().name());
    if (controller) BindWheels(*controller, *skin);
    return;
  }
  engine::Log::Error("CarSkinManager: no body for car " + std::to_string(carId_));
}

void CarSkinManager::BindWheels(CarController2& controller, const CarSkin& skin) const {
  const std::pair<const engine::Ref<engine::WheelCollider>*, const engine::Ref<engine::Transform>*> wheels[4] = {
      {&skin.F_L_Collider, &skin.F_L_Model},
      {&skin.F_R_Collider, &skin.F_R_Model},
      {&skin.R_L_Collider, &skin.R_L_Model},
      {&skin.R_R_Collider, &skin.R_R_Model}};
  if (controller.List_Wheel.size() < 4)
    engine::Log::Error("CarSkinManager: the driving model has " + std::to_string(controller.List_Wheel.size()) +
                       " wheels, not 4; only those are bound");
  // Bounded by both sides: with 2 wheel entries only the front pair is bound, with 6 the last two
  // keep what they had.
  const std::size_t count = std::min<std::size_t>(4, controller.List_Wheel.size());
  for (std::size_t i = 0; i < count; ++i)
    controller.List_Wheel[i].InitWheel(wheels[i].first->get(), ObjectOf(*wheels[i].second));
}
