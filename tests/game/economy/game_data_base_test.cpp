// Saved progress and the car catalogue against a real store in a temporary directory.
#include "support/level_fixture.h"

#include <limits>

#include "engine/core/log.h"
#include "game/economy/game_data_base.h"
#include "game/economy/level_count.h"
#include "game/session/user_stat.h"

namespace game_testing {
namespace {

// Builds on the level fixture's store. Values a test wants the catalogue to load must be saved
// before CreateCatalogue(), because loading happens when the object is enabled.
class GameDataBaseTest : public LevelTest {
 protected:
  // Five cars: 0 and 1 free (1 owned by the scene), 2 and 3 for coins, 4 for a video.
  GameDataBase& CreateCatalogue(const std::string& name = "GameDataBase") {
    engine::GameObject& go = engine::GameObject::Create(name);
    // Inactive until the five cars are in the list; otherwise the catalogue would load ownership
    // for an empty list.
    go.SetActive(false);
    GameDataBase& db = go.AddComponent<GameDataBase>();
    using P = CarData::StatePurchaseCar;
    // The position in this list is also the car's id, so car 3 costs coins and car 4 a video.
    const P kinds[] = {P::Free, P::Free, P::PurchaseCoin, P::PurchaseCoin, P::PurchaseVideo};
    for (int i = 0; i < 5; ++i) {
      CarData car;
      car.id = i;
      car.speed = 60 + 10.0f * static_cast<float>(i);
      car.statePurchaseCar = kinds[i];
      // 1 means owned and -1 not owned. Only car 1 starts as owned, which lets a test tell the
      // scene's state from the default.
      car.state_Car = i == 1 ? 1 : -1;
      db.CarDatas.push_back(car);
    }
    go.SetActive(true);
    return db;
  }
};

TEST_F(GameDataBaseTest, AnEmptyStoreReadsAsAFreshInstallation) {
  EXPECT_EQ(GameDataBase::GetNumberCoin(), 0);
  // Levels count from 1, so the level is the one value here whose default is not 0.
  EXPECT_EQ(GameDataBase::GetCurrentLevel(), 1);
  EXPECT_EQ(GameDataBase::GetNumberOfBoosterHeal(), 0);
  EXPECT_EQ(GameDataBase::GetNumberOfBoosterShield(), 0);
  EXPECT_EQ(GameDataBase::GetNumberOfBoosterTime(), 0);
  EXPECT_EQ(GameDataBase::GetNumberOfBoosterX2Coin(), 0);
  EXPECT_EQ(GetSavedInt(CarData::Keys::CURRENT_ID_CAR_KEY, 0), 0);
}

// A win stores the level after it, never past the last level and never lower than the
// level already reached; a level number outside 1..last stores nothing.
TEST_F(GameDataBaseTest, AWinStoresTheNextLevelUpToTheLastAndNeverLower) {
  static_assert(kLastLevel == 40);
  struct Case {
    int stored, won, after;
  } cases[] = {
      {1, 0, 1},  {1, 1, 2},   {1, 38, 39}, {1, 39, 40},  {1, 40, 1},   {1, 41, 1},
      {1, -1, 1}, {10, 8, 10}, {10, 9, 10}, {10, 10, 11}, {40, 39, 40}, {40, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + ", won " + std::to_string(c.won));
    engine::Prefs::SetInt(GameDataBase::current_level, c.stored);
    GameDataBase::StoreLevelReached(c.won);
    EXPECT_EQ(GameDataBase::GetCurrentLevel(), c.after);
  }
}

TEST_F(GameDataBaseTest, ChangesAreAddedToTheStoredValuesUnderTheirKeys) {
  // Function pointers let one loop run the same checks on each balance, and the literal keys pin
  // the names under which players' progress is already saved.
  struct Case {
    void (*change)(int);
    int (*read)();
    const char* key;
  } cases[] = {
      {GameDataBase::ChangeCoin, GameDataBase::GetNumberCoin, "coin"},
      {GameDataBase::ChangeBoosterHeal, GameDataBase::GetNumberOfBoosterHeal, "booster_heart_text"},
      {GameDataBase::ChangeBoosterShield, GameDataBase::GetNumberOfBoosterShield, "booster_shield_text"},
      {GameDataBase::ChangeBoosterTime, GameDataBase::GetNumberOfBoosterTime, "booster_time_text"},
      {GameDataBase::ChangeBoosterX2Coin, GameDataBase::GetNumberOfBoosterX2Coin, "booster_x2coin_text"},
  };
  for (const Case& c : cases) {
    c.change(5);
    c.change(-5);  // paying exactly the balance leaves 0
    EXPECT_EQ(c.read(), 0) << c.key;
    c.change(-1);  // nothing is clamped: callers check the balance first
    EXPECT_EQ(engine::Prefs::GetInt(c.key), -1) << c.key;
  }
  // Nothing was stored, so the increase starts from the default level 1 and saves 2.
  GameDataBase::IncreaseLevel(1);
  EXPECT_EQ(engine::Prefs::GetInt("current_level"), 2);
}

// A balance at the top of its type stays there: a win's bonus on top of the most coins
// there can be, a pickup, a booster bought, a level passed.
TEST_F(GameDataBaseTest, BalancesStopAtTheLimitsOfTheirTypeInsteadOfOverflowing) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    void (*change)(int);
    const char* key;
  } cases[] = {
      {GameDataBase::ChangeCoin, "coin"},
      {GameDataBase::ChangeBoosterHeal, "booster_heart_text"},
      {GameDataBase::ChangeBoosterX2Coin, "booster_x2coin_text"},
      {GameDataBase::IncreaseLevel, "current_level"},
  };
  // Each limit is crossed by a small step: the maximum plus 15 stays at the maximum, and the
  // minimum plus 1, less 3, stops at the minimum. Plain int arithmetic would overflow in both
  // cases, which is undefined in C++.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    engine::Prefs::SetInt(c.key, kMax);
    c.change(15);
    EXPECT_EQ(engine::Prefs::GetInt(c.key), kMax);
    engine::Prefs::SetInt(c.key, kMin + 1);
    c.change(-3);
    EXPECT_EQ(engine::Prefs::GetInt(c.key), kMin);
  }
  // One below the top plus 2 would pass the limit by one. The running total and the saved balance
  // must both stop at the same value.
  engine::Prefs::SetInt("coin", kMax - 1);
  USERSTAT stat;
  stat.Increament_Coin(2);
  EXPECT_EQ(stat.COIN(), kMax);
  EXPECT_EQ(engine::Prefs::GetInt("coin"), kMax);
}

// A stored value beyond a 32-bit integer (a damaged store) reads as the fallback, and a
// change adds to that same fallback: what is shown and what is stored agree.
TEST_F(GameDataBaseTest, AStoredValueOutOfRangeCountsAsTheFallbackForReadingAndAdding) {
  const std::int64_t stored[] = {std::int64_t{std::numeric_limits<int>::min()} - 1,
                                 std::int64_t{std::numeric_limits<int>::max()} + 1};
  for (const std::int64_t value : stored) {
    SCOPED_TRACE(value);
    engine::Prefs::SetInt("coin", value);
    engine::Log::Capture log;
    EXPECT_EQ(GameDataBase::GetNumberCoin(), 0);
    GameDataBase::ChangeCoin(12);  // a win
    EXPECT_EQ(engine::Prefs::GetInt("coin"), 12);
    EXPECT_EQ(GameDataBase::GetNumberCoin(), 12);
    EXPECT_EQ(log.Count("store: the value under \"coin\" does not fit a 32-bit integer; using 0"), 2u);
  }
}

TEST_F(GameDataBaseTest, TheCatalogueLoadsAndWritesBackOwnershipOfPurchasableCarsOnly) {
  engine::Prefs::SetInt("car_state3", 1);
  GameDataBase& db = CreateCatalogue();
  EXPECT_EQ(GameDataBase::INSTANCE.get(), &db);
  EXPECT_EQ(db.GET_STATE_CAR_By_ID(3), 1) << "bought before";
  EXPECT_EQ(db.GET_STATE_CAR_By_ID(1), 1) << "a free car keeps the scene's state";
  // Loading also writes: cars 2 and 4 had no key before, and now hold the -1 they started with.
  // The free cars get no key at all.
  for (const char* key : {"car_state2", "car_state3", "car_state4"}) EXPECT_TRUE(engine::Prefs::HasKey(key)) << key;
  EXPECT_EQ(engine::Prefs::GetInt("car_state2"), -1);
  EXPECT_FALSE(engine::Prefs::HasKey("car_state0"));
  EXPECT_FALSE(engine::Prefs::HasKey("car_state1"));

  db.SET_STATE_CAR_By_ID(4, 1);
  EXPECT_EQ(engine::Prefs::GetInt("car_state4"), 1);

  // The copy that a reloaded scene brings destroys itself and reads nothing.
  engine::Prefs::SetInt("car_state2", 1);
  CreateCatalogue("Second");
  // Runs a frame so that the copy's destruction takes effect before it is searched for.
  engine::Runtime::Step(0.02f);
  EXPECT_EQ(GameDataBase::INSTANCE.get(), &db);
  EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
  EXPECT_EQ(db.GET_STATE_CAR_By_ID(2), -1);
}

TEST_F(GameDataBaseTest, AnUnknownCarIsReportedNotFollowed) {
  GameDataBase& db = CreateCatalogue();
  engine::Log::Capture log;
  // Ids run from 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(db.GetCarDataByIndex(5), nullptr);
  EXPECT_EQ(db.GetCarDataByIndex(-1), nullptr);
  EXPECT_EQ(db.GET_STATE_CAR_By_ID(9), -1);
  db.SET_STATE_CAR_By_ID(9, 1);
  EXPECT_FALSE(engine::Prefs::HasKey("car_state9"));
  EXPECT_EQ(db.Get_Transform_Car_Model_By_ID(9), nullptr);
  // One report for each of the five calls above that ask for a missing car, the write included.
  EXPECT_EQ(log.Count("GameDataBase: no car"), 5u);
}

}  // namespace
}  // namespace game_testing
