// The effects the car throws up: one crash effect above the car on an unshielded solid
// hit, one coin effect where the coin was, none for other contacts.
#include <string>
#include <vector>

#include "engine/core/active_registry.h"
#include "engine/core/scene_file.h"
#include "game/city/spawner.h"
#include "support/vehicle_fixture.h"

namespace vehicle_testing {
namespace {

// The effects of that name now in the scene, by position.
std::vector<engine::Vector3> Effects(const std::string& name) {
  std::vector<engine::Vector3> at;
  for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>())
    if (t->name() == name) at.push_back(t->position());
  return at;
}

TEST_F(VehicleTest, AnUnshieldedCrashMakesOneCrashEffectAndACoinOneCoinEffect) {
  struct Case {
    const char* tag;
    bool solid;
    bool shield;
    std::size_t crashes, coins;
  } cases[] = {
      {"lose", true, false, 1, 0},     {"barrie", true, false, 1, 0},
      {"Untagged", true, false, 1, 0},  // no damage, but still a crash
      {"lose", true, true, 0, 0},       // the shield takes the hit: no effect
      {"coin", false, false, 0, 1},    {"shield", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.shield ? " shielded" : ""));
    Fresh();
    PlayerCarRig rig = SettledCar();
    auto& spawner = engine::GameObject::Create("Spawner").AddComponent<Spawner>();
    spawner.Template_Effect_Car_Collision = engine::Template::FromJson("crash", {{"name", "Crash_Effect"}});
    spawner.Template_Effect_Coin = engine::Template::FromJson("coin", {{"name", "Coin_Effect"}});
    if (c.shield) rig.skill->Use_Shield();
    const engine::Vector3 carAt = rig.root->transform().position();
    // A heavy box set down on the roof, or a pickup in the car's body.
    const engine::Vector3 boxAt = c.solid ? engine::Vector3(0, 1.6f, 0) : engine::Vector3(0.3f, 1, 0.2f);
    if (c.solid)
      Box(c.tag, boxAt, {1, 0.5f, 1}, 50);
    else
      Box(c.tag, boxAt, {0.5f, 0.5f, 0.5f}, 0, true);
    Steps(20);  // under the effects' one second

    const std::vector<engine::Vector3> crashes = Effects("Crash_Effect"), coins = Effects("Coin_Effect");
    ASSERT_EQ(crashes.size(), c.crashes);
    ASSERT_EQ(coins.size(), c.coins);
    for (const engine::Vector3& at : crashes) {
      EXPECT_NEAR(at.x, carAt.x, 0.05f);
      EXPECT_NEAR(at.y, carAt.y + CarCollision::kEffectHeight, 0.05f);
      EXPECT_NEAR(at.z, carAt.z, 0.05f);
    }
    for (const engine::Vector3& at : coins) EXPECT_EQ(at, boxAt);
  }
}

}  // namespace
}  // namespace vehicle_testing
