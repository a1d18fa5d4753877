/*
 * Exercises the singleton bases through tiny components, looking at which object the accessor
 * returns, whether it makes one when none exists and which copy stays when a second is added. The
 * tests build game objects by hand and then ask the accessor. Where a base removes a surplus copy,
 * the runtime is stepped before the removal is checked. LevelController carries a number, so that
 * a fresh instance can be told from one that was set up.
 */
#include <gtest/gtest.h>

#include "support/engine_test_fixture.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/base/singleton.h"
#include "telemetry/vorx_singleton.h"

namespace singleton_testing {
namespace {

using engine::GameObject;
using engine::Runtime;

struct LevelController : BasicSingleton<LevelController> {
  int level = 0;
};
struct MyMoney : MySingleton<MyMoney> {};
struct ShopUI : SimpleSingleton<ShopUI> {};
struct Humble : VORX_PersistentHumbleSingleton<Humble> {};
struct Persistent : VORX_PersistentSingleton<Persistent> {};
struct LastWins : VORX_Singleton<LastWins> {};

using SingletonTest = engine::testing::EngineTest;

TEST_F(SingletonTest, BasicSingletonFollowsTheActiveLevelAndCreatesABlankOne) {
  GameObject& level1 = GameObject::Create("Level 1");
  GameObject& level2 = GameObject::Create("Level 2");
  level1.AddComponent<LevelController>().level = 1;
  level2.AddComponent<LevelController>().level = 2;
  // Level 2 goes inactive before the first lookup, so that only one active instance is there to be
  // found.
  level2.SetActive(false);
  EXPECT_EQ(LevelController::INSTANCE()->level, 1);
  level1.SetActive(false);
  level2.SetActive(true);
  EXPECT_EQ(LevelController::INSTANCE()->level, 2);
  // None active: a blank object named after the class with a fresh instance.
  level2.SetActive(false);
  LevelController* blank = LevelController::INSTANCE();
  EXPECT_EQ(blank->gameObject().name(), "LevelController");
  EXPECT_EQ(blank->level, 0);
  // Asking again returns the same blank, so the accessor does not pile up objects.
  EXPECT_EQ(LevelController::INSTANCE(), blank);
}

TEST_F(SingletonTest, SecondMySingletonDestroysItsObjectAndTheFirstStays) {
  EXPECT_FALSE(MyMoney::IsActive());
  GameObject& first = GameObject::Create("Money");
  MyMoney& m1 = first.AddComponent<MyMoney>();
  EXPECT_TRUE(MyMoney::IsActive());
  // A Ref turns false once its object is destroyed; a plain reference could not be tested after
  // that.
  engine::Ref<GameObject> second(&GameObject::Create("Money copy"));
  second->AddComponent<MyMoney>();
  Runtime::Step(0.016f);
  EXPECT_FALSE(second) << "the copy's whole object is destroyed";
  EXPECT_EQ(MyMoney::Instance(), &m1);
  EXPECT_EQ(first.scene(), &Runtime::persistentScene());
  // Destroyed at once, so IsActive can be checked without running a frame.
  Runtime::DestroyImmediate(first);
  EXPECT_FALSE(MyMoney::IsActive());
  // The accessor makes one that survives scene loads.
  MyMoney* made = MyMoney::Instance();
  EXPECT_EQ(made->gameObject().name(), "MyMoney");
  EXPECT_EQ(made->gameObject().scene(), &Runtime::persistentScene());
}

TEST_F(SingletonTest, SimpleSingletonNeverCreates) {
  EXPECT_EQ(ShopUI::Instance(), nullptr);
  // Looks under the class name, which creating accessors such as LevelController's give their
  // objects.
  EXPECT_EQ(GameObject::Find("ShopUI"), nullptr);
  ShopUI& shop = GameObject::Create("Shop").AddComponent<ShopUI>();
  EXPECT_EQ(ShopUI::Instance(), &shop);
}

TEST_F(SingletonTest, VorxBases) {
  // Persistent: the first is kept, the created one has the engine's default name.
  Persistent* p = Persistent::Instance();
  EXPECT_EQ(p->gameObject().name(), "New Game Object");
  EXPECT_EQ(p->gameObject().scene(), &Runtime::persistentScene());
  // Last wins.
  LastWins& a = GameObject::Create("a").AddComponent<LastWins>();
  EXPECT_EQ(LastWins::Instance(), &a);
  LastWins& b = GameObject::Create("b").AddComponent<LastWins>();
  EXPECT_EQ(LastWins::Instance(), &b);
  // Humble: the newest copy survives; the slot names the old one until it is gone.
  Humble& old = GameObject::Create("old").AddComponent<Humble>();
  // Time passes here so that the two copies are not made at the same moment.
  Runtime::Step(0.5f);
  engine::Ref<Humble> oldRef(&old);
  Humble& newer = GameObject::Create("new").AddComponent<Humble>();
  EXPECT_EQ(Humble::Instance(), &old);
  Runtime::Step(0.016f);
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(Humble::Instance(), &newer);
}

}  // namespace
}  // namespace singleton_testing
