/*
 * Checks that a lookup by component type follows the activation and destruction of the objects
 * carrying the component, and that a lookup by a base type also finds derived components. The
 * tests create their own objects and rely on the fixture to start them with none registered.
 */
#include <gtest/gtest.h>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "support/engine_test_fixture.h"

namespace engine {
namespace {

struct Manager : Behaviour {};
struct SpecialManager : Manager {};

using RegistryTest = testing::EngineTest;

TEST_F(RegistryTest, FollowsActivationAndDestruction) {
  EXPECT_EQ(FindObjectOfType<Manager>(), nullptr);
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b");
  Manager& ma = a.AddComponent<Manager>();
  Manager& mb = b.AddComponent<Manager>();
  EXPECT_EQ(FindObjectOfType<Manager>(), &ma);
  a.SetActive(false);
  EXPECT_EQ(FindObjectOfType<Manager>(), &mb);
  a.SetActive(true);
  b.SetActive(false);
  EXPECT_EQ(FindObjectOfType<Manager>(), &ma);
  // b is still inactive here, so once a is gone no active object carries a Manager.
  Runtime::DestroyImmediate(a);
  EXPECT_EQ(FindObjectOfType<Manager>(), nullptr);
  // A disabled behaviour on an active object is still found, as the object carries it.
  b.SetActive(true);
  mb.enabled(false);
  EXPECT_EQ(FindObjectOfType<Manager>(), &mb);
}

TEST_F(RegistryTest, DerivedTypesAreFoundThroughTheirBase) {
  SpecialManager& s = GameObject::Create("s").AddComponent<SpecialManager>();
  EXPECT_EQ(FindObjectOfType<Manager>(), &s);
  EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u);
}

}  // namespace
}  // namespace engine
