#include "game/vehicle/car_skin_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/economy/game_data_base.h"
#include "game/session/gameplay_controller.h"

ENGINE_REFLECT(CarSkinManager) {
  type.Base<engine::Behaviour>();
  type.Field("List_Car_Skin", &CarSkinManager::List_Car_Skin);
}

void CarSkinManager::Start() {
  if (GamePlayController::INSTANCE()->IS_TESTER) {
    carId_ = 0;
    speed_ = GameDataBase::speed_CAR_1;
  } else {
    carId_ = GetSavedInt(CarData::Keys::CURRENT_ID_CAR_KEY, 0);
    const CarData* car = GameDataBase::INSTANCE ? GameDataBase::INSTANCE->GetCarDataByIndex(carId_) : nullptr;
    if (!GameDataBase::INSTANCE) engine::Log::Error("CarSkinManager: no car catalogue");
    // An unknown car drives with the first car's rating.
    speed_ = car ? car->SPEED() : GameDataBase::speed_CAR_1;
  }
  for (const engine::Ref<CarSkin>& skin : List_Car_Skin) {
    if (!skin || skin->ID != carId_) continue;
    shown_ = skin;
    skin->gameObject().SetActive(true);
    engine::Log::Warning(skin->gameObject().name());
    return;
  }
  engine::Log::Error("CarSkinManager: no body for car " + std::to_string(carId_));
}
