/*
 * Keeps the player's coins, level, booster stock and car ownership in the preferences store. The
 * counters have no copy in memory: each call goes to the store through the saved-integer helpers,
 * so it needs no instance. The car catalogue does live in the instance, and Awake has to fill in
 * its ownership before anyone asks for it.
 */
#include "game/economy/game_data_base.h"
#include "game/economy/level_count.h"

#include <limits>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "game/ui/coin_displays.h"

ENGINE_REFLECT(GameDataBase) {
  type.Base<engine::Behaviour>();
  type.Field("CarDatas", &GameDataBase::CarDatas);
}

namespace {
[[maybe_unused]] const bool gameDataBaseResetRegistered =
    (engine::Runtime::OnReset([] { GameDataBase::INSTANCE.reset(); }), true);
}  // namespace

namespace {
// One rule for reading and for adding: a stored value beyond a 32-bit integer (a damaged
// or edited store) counts as the fallback, logged each time it is met.
std::optional<std::int64_t> OutOfRange(const std::string& key, int fallback) {
  // Read as 64 bits, so that a value beyond int is noticed before it is cut down. An empty result
  // means it fits; the callers test only whether a value came back.
  const std::int64_t v = engine::Prefs::GetInt(key, fallback);
  if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return std::nullopt;
  engine::Log::Error("store: the value under \"" + key + "\" does not fit a 32-bit integer; using " +
                     std::to_string(fallback));
  return v;
}
}  // namespace

int GetSavedInt(const std::string& key, int fallback) {
  if (OutOfRange(key, fallback)) return fallback;
  return static_cast<int>(engine::Prefs::GetInt(key, fallback));
}

void SetSavedInt(const std::string& key, int value) { engine::Prefs::SetInt(key, value); }

int AddSavedInt(const std::string& key, int delta, int fallback) {
  // A stored 5000000000 with fallback 0 is first overwritten by 0, so adding 10 gives 10. AddInt
  // is given the limits of int, which the cast relies on.
  if (OutOfRange(key, fallback)) engine::Prefs::SetInt(key, fallback);  // the sum starts where reading does
  return static_cast<int>(
      engine::Prefs::AddInt(key, delta, fallback, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void RaiseSavedInt(const std::string& key, int atLeast, int fallback) {
  engine::Prefs::RaiseInt(key, atLeast, fallback);
}

int GameDataBase::GetNumberCoin() { return GetSavedInt(coin_key, 0); }
void GameDataBase::ChangeCoin(int number) {
  AddSavedInt(coin_key, number, 0);
  ShowStoredCoins();
}
int GameDataBase::GetCurrentLevel() { return GetSavedInt(current_level, 1); }
void GameDataBase::IncreaseLevel(int level) { AddSavedInt(current_level, level, 1); }
void GameDataBase::StoreLevelReached(int won) {
  // Winning level 4 opens level 5; the last level has no next one and stores nothing. Raising
  // instead of setting keeps a replayed early level from undoing progress.
  if (won >= 1 && won < kLastLevel) RaiseSavedInt(current_level, won + 1, 1);
}

int GameDataBase::GetNumberOfBooster(Booster kind) { return GetSavedInt(*kBoosterKeys[static_cast<int>(kind)], 0); }
void GameDataBase::ChangeBooster(Booster kind, int number) {
  AddSavedInt(*kBoosterKeys[static_cast<int>(kind)], number, 0);
}

void GameDataBase::Awake() {
  if (INSTANCE && INSTANCE.get() != this) {
    engine::Runtime::Destroy(gameObject());
    return;
  }
  INSTANCE = engine::Ref<GameDataBase>(this);
  engine::Runtime::DontDestroyOnLoad(gameObject());
  InitCarDatas();
}

void GameDataBase::InitCarDatas() {
  for (CarData& car : CarDatas) {
    // Other cars keep the state set in the catalogue. For these the setter writes the value
    // straight back, so a car without an entry is stored as -1, not owned; ID 3 uses the key
    // car_state3.
    if (car.statePurchaseCar != CarData::StatePurchaseCar::PurchaseCoin &&
        car.statePurchaseCar != CarData::StatePurchaseCar::PurchaseVideo)
      continue;
    engine::Log::Warning("car_state");
    car.STATE_CAR(GetSavedInt(car.StateKey(), -1));
  }
}

CarData* GameDataBase::GetCarDataByIndex(int index) {
  if (index < 0 || index >= static_cast<int>(CarDatas.size())) {
    engine::Log::Error("GameDataBase: no car at index " + std::to_string(index) + " (the catalogue holds " +
                       std::to_string(CarDatas.size()) + ")");
    return nullptr;
  }
  return &CarDatas[static_cast<std::size_t>(index)];
}

CarData* GameDataBase::ById(int ID) {
  // With a duplicate ID the first car wins. An unknown one is logged here, so the callers below
  // only handle null: the state reads as -1, setting does nothing and there is no transform.
  for (CarData& car : CarDatas)
    if (car.ID() == ID) return &car;
  engine::Log::Error("GameDataBase: no car with ID " + std::to_string(ID));
  return nullptr;
}

int GameDataBase::GET_STATE_CAR_By_ID(int ID) {
  const CarData* car = ById(ID);
  return car ? car->STATE_CAR() : -1;
}

void GameDataBase::SET_STATE_CAR_By_ID(int ID, int state) {
  if (CarData* car = ById(ID)) car->STATE_CAR(state);
}

engine::Transform* GameDataBase::Get_Transform_Car_Model_By_ID(int ID) {
  const CarData* car = ById(ID);
  if (!car || !car->car_Model) return nullptr;
  return &car->car_Model->transform();
}
