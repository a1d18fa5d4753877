// The one access point to saved progress: coins, the current level and the four booster
// stocks are read from the store on every query and written on every change; the car
// catalogue lives on the surviving GameDataBase object and writes ownership through.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/economy/car_data.h"

class GameDataBase : public engine::Behaviour {
 public:
  // The surviving instance; empty until the first one is created.
  static inline engine::Ref<GameDataBase> INSTANCE;

  std::vector<CarData> CarDatas;  // in showroom order; the entry's position is its ID

  static inline const std::string coin_key = "coin";  // USERSTAT::KEY_COIN names it too
  static inline const std::string booster_heal_text = "booster_heart_text";
  static inline const std::string booster_shield_text = "booster_shield_text";
  static inline const std::string booster_time_text = "booster_time_text";
  static inline const std::string booster_x2coin_text = "booster_x2coin_text";
  static inline const std::string current_level = "current_level";
  // A level's best result, the level number appended: its stars and its time left in ms.
  static inline const std::string level_best_stars = "level_best_stars_";
  static inline const std::string level_best_time_ms = "level_best_time_ms_";

  // Reference ratings of the five cars.
  static constexpr float speed_CAR_1 = 60, hp_CAR_1 = 200;
  static constexpr float speed_CAR_2 = 70, hp_CAR_2 = 240;
  static constexpr float speed_CAR_3 = 70, hp_CAR_3 = 300;
  static constexpr float speed_CAR_4 = 60, hp_CAR_4 = 500;
  static constexpr float speed_CAR_5 = 100, hp_CAR_5 = 500;

  const std::vector<CarData>& CARDATAS() const { return CarDatas; }
  void CARDATAS(std::vector<CarData> value) { CarDatas = std::move(value); }

  static int GetNumberCoin();
  // Adds `number` (negative pays); nothing is clamped.
  static void ChangeCoin(int number);
  static int GetCurrentLevel();
  static void IncreaseLevel(int level);
  // A won level's progress: the level after `won` becomes the stored level when it is
  // higher (never past the last level), so a win is kept the moment it is won.
  static void StoreLevelReached(int won);
  // The four booster stocks, each under its key of kBoosterKeys; absent reads 0.
  enum class Booster : int { heal = 0, shield = 1, time = 2, x2Coin = 3 };
  static inline const std::string* const kBoosterKeys[] = {&booster_heal_text, &booster_shield_text, &booster_time_text,
                                                           &booster_x2coin_text};
  static int GetNumberOfBooster(Booster kind);
  // Adds `number` (negative uses) to the stock; nothing is clamped.
  static void ChangeBooster(Booster kind, int number);
  static int GetNumberOfBoosterHeal() { return GetNumberOfBooster(Booster::heal); }
  static int GetNumberOfBoosterShield() { return GetNumberOfBooster(Booster::shield); }
  static int GetNumberOfBoosterTime() { return GetNumberOfBooster(Booster::time); }
  static int GetNumberOfBoosterX2Coin() { return GetNumberOfBooster(Booster::x2Coin); }
  static void ChangeBoosterHeal(int number) { ChangeBooster(Booster::heal, number); }
  static void ChangeBoosterShield(int number) { ChangeBooster(Booster::shield, number); }
  static void ChangeBoosterTime(int number) { ChangeBooster(Booster::time, number); }
  static void ChangeBoosterX2Coin(int number) { ChangeBooster(Booster::x2Coin, number); }

  // The entry at `index`, or null (with an error in the log) outside the catalogue.
  CarData* GetCarDataByIndex(int index);
  // -1 (not owned) for an ID that no entry carries.
  int GET_STATE_CAR_By_ID(int ID);
  void SET_STATE_CAR_By_ID(int ID, int state);
  // Null when no entry carries the ID or its model is gone.
  engine::Transform* Get_Transform_Car_Model_By_ID(int ID);

 protected:
  void Awake() override;

 private:
  void InitCarDatas();
  CarData* ById(int ID);
};

// An integer of the store as the game keeps it (32-bit), `fallback` when absent.
int GetSavedInt(const std::string& key, int fallback);
void SetSavedInt(const std::string& key, int value);
// The stored integer + `delta` in one transaction, held within a 32-bit int instead of
// overflowing; returns the stored value.
int AddSavedInt(const std::string& key, int delta, int fallback);
// Stores `atLeast` under `key` when the stored integer is lower, in one transaction: the
// stored value never goes down.
void RaiseSavedInt(const std::string& key, int atLeast, int fallback);
