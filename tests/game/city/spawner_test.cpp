// The spawner and its templates, effects that clear themselves away, and the barrier's
// swing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "city_fixture.h"
#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/hinge_joint.h"
#include "engine/render/particle_system.h"
#include "game/city/bad_car.h"
#include "game/city/barrie.h"
#include "game/city/hinge_joint_day.h"
#include "game/city/person_cake.h"
#include "game/city/person_taxi.h"

namespace {

using city_testing::CityTest;
using engine::Vector3;

// Takes the names from the folder itself, so a template added there is covered without touching
// the test. BuildCity is not called here, so each template has to come up without the city's
// objects around it.
TEST_F(CityTest, EveryTemplateInstantiatesWithoutError) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ERRAND_ASSETS_DIR) / "templates"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  // A directory iterator gives no fixed order; sorting makes the templates come up in the same
  // order on every machine.
  std::sort(names.begin(), names.end());
  // With no names the loop below would run zero times and the test would pass having checked
  // nothing.
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A new capture for each name ties an error to the template named in the trace. Nothing clears
    // the scene between names, so an earlier object that lives on can still log into a later
    // capture.
    engine::Log::Capture log;
    EXPECT_NO_THROW(engine::Instantiate(engine::Template::Load(name)));
    Seconds(0.1f);  // set up and a few frames of life
    for (const engine::LogEntry& e : log.entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
  }
}

TEST_F(CityTest, SpawnerMakesEachThingFromItsTemplate) {
  BuildCity();
  Spawner& s = *Spawner::INSTANCE();
  const Vector3 at{3, 0, 4};
  const engine::Quaternion turned = engine::FromEuler({0, 90, 0});
  struct Case {
    const char* name;
    // Returns the base Component pointer so that makers with different result types fit one table.
    // The pedestrian comes back as an object rather than a component, so its lambda hands over the
    // transform.
    std::function<engine::Component*()> make;
    // The rotation expected afterwards. The two customers are made from a position alone and must
    // stand unrotated; the others must keep the quarter turn passed in.
    engine::Quaternion rotation;
  };
  const Case cases[] = {
      {"cake customer", [&] { return s.Create_Person_Cake(at); }, engine::IdentityRotation()},
      {"passenger", [&] { return s.Create_Person_Go_Grab(at); }, engine::IdentityRotation()},
      {"broken car", [&] { return s.Create_Bad_Car(at, turned); }, turned},
      {"rope segment 1", [&] { return s.Create_Day1(at, turned); }, turned},
      {"rope segment 2", [&] { return s.Create_Day2(at, turned); }, turned},
      {"rope segment 3", [&] { return s.Create_Day3(at, turned); }, turned},
      {"pedestrian", [&] { return &s.Create_People_Walking(at, turned)->transform(); }, turned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Component* made = c.make();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().position(), at);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so 0.9999 allows about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(made->transform().rotation(), c.rotation)), 0.9999f);
  }
  // The broken car knows its body, each rope segment its two different hinges.
  Seconds(0.02f);
  const BadCar* bad = engine::FindObjectOfType<BadCar>();
  ASSERT_NE(bad, nullptr);
  EXPECT_TRUE(bad->_Rigidbody);
  for (const HingeJointDay* day : engine::FindObjectsOfType<HingeJointDay>()) {
    ASSERT_TRUE(day->joint_Foward && day->joint_Backward);
    EXPECT_NE(day->joint_Foward.get(), day->joint_Backward.get());
    EXPECT_GT(day->joint_Foward->anchor.z, day->joint_Backward->anchor.z);  // forward is toward the car
  }
}

TEST_F(CityTest, SpawnerWithoutATemplateSaysWhichAndMakesNothing) {
  BuildCity();
  Spawner& s = *Spawner::INSTANCE();
  s.Template_Bad_Car = engine::Template();
  s.Template_Effect_Coin = engine::Template();
  // Unlike the two empty templates above, this one can be instantiated but carries no PersonCake,
  // which takes the spawner down its other error path.
  s.Template_Person_Cake = engine::Template::FromJson("plain", {{"name", "NotACustomer"}});
  Seconds(0.02f);
  // The baseline is taken after a frame and before the failing calls. Create_Effect_Coin's result
  // is not looked at, so an unchanged count is the proof that it made nothing.
  const std::size_t particles = engine::FindObjectsOfType<engine::ParticleSystem>().size();  // the zone's arrow
  engine::Log::Capture log;
  EXPECT_EQ(s.Create_Bad_Car({0, 0, 0}, engine::IdentityRotation()), nullptr);
  s.Create_Effect_Coin({0, 0, 0});
  EXPECT_EQ(s.Create_Person_Cake({0, 0, 0}), nullptr);
  Seconds(0.02f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Spawner: no Template_Bad_Car"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Spawner: no Template_Effect_Coin"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Spawner: Template_Person_Cake 'plain' has no PersonCake"));
  EXPECT_EQ(engine::FindObjectsOfType<engine::ParticleSystem>().size(), particles);
  // Searches by name through the transforms, because a rejected instance has no PersonCake to find
  // it by. The frame stepped before gives it time to leave the scene.
  for (auto* go : engine::FindObjectsOfType<engine::Transform>()) EXPECT_NE(go->name(), "NotACustomer");
}

// Brackets the lifetime: all three effects still exist after 0.96 s and are gone after 1.02 s.
// Making them in one frame also shows that each clears itself and not just the latest.
TEST_F(CityTest, EffectsOfOneFrameAreGoneOneSecondLater) {
  BuildCity();
  Seconds(0.1f);
  auto effects = [] { return engine::FindObjectsOfType<engine::ParticleSystem>().size(); };
  const std::size_t before = effects();  // the zone's arrow
  Spawner::INSTANCE()->Create_Effect_Coin({1, 0, 0});
  Spawner::INSTANCE()->Create_Effect_Car_Collision({0, 2, 0});
  Spawner::INSTANCE()->Create_Effect_Coin({2, 0, 0});
  EXPECT_EQ(effects(), before + 3);
  Seconds(0.96f);
  EXPECT_EQ(effects(), before + 3);
  Seconds(0.06f);
  EXPECT_EQ(effects(), before);
}

TEST_F(CityTest, BarrierSwingsOpenHoldsClosesAndNeverRestsClosed) {
  struct Case {
    const char* name;
    float delay;
    float expectedLongestHold;  // seconds open without moving
  };
  const Case cases[] = {{"held open 2 s", 2, 2}, {"no delay: no pause", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    engine::GameObject& go = engine::GameObject::Create("Barrier");
    // Kept inactive until the pivot, angle and times are filled in, so the barrier never runs with
    // half its fields set.
    go.SetActive(false);
    engine::GameObject& pivot = engine::GameObject::Create("Pivot");
    pivot.transform().SetParent(&go.transform());
    Barrie& barrier = go.AddComponent<Barrie>();
    barrier.Pivot_Rotate_Barrie = engine::Ref<engine::Transform>(&pivot.transform());
    barrier.Offset_Rotate = {0, 0, 80};
    barrier.Time_Rotate_Barrie = 1;
    barrier.Time_Delay = c.delay;
    go.SetActive(true);

    // The arm's angle frame by frame over three swings back and forth.
    auto angle = [&] { return engine::ToEuler(pivot.transform().localRotation()).z; };
    float previous = angle(), longestOpen = 0, longestClosed = 0, open = 0, closed = 0, highest = 0;
    // One swing there and back takes 1 s each way plus the delay. Three swings and half a second
    // to spare make 12.5 s with the 2 s delay and 6.5 s without.
    for (int f = 0; f < static_cast<int>((3 * (2 + c.delay) + 0.5f) / city_testing::kFrame); ++f) {
      engine::Runtime::Step(city_testing::kFrame);
      const float now = angle();
      highest = std::max(highest, now);
      const bool still = std::abs(now - previous) < 1e-4f;
      // Counts the current unbroken rest in the open position; any movement puts it back to zero,
      // and longestOpen keeps the best run. Adding up all still frames instead would merge the
      // holds of several swings.
      open = still && now > 79.9f ? open + city_testing::kFrame : 0;
      // The first three frames are left out, since the arm starts closed and may not have begun to
      // move.
      closed = still && now < 0.1f && f > 2 ? closed + city_testing::kFrame : 0;
      longestOpen = std::max(longestOpen, open);
      longestClosed = std::max(longestClosed, closed);
      previous = now;
    }
    EXPECT_NEAR(highest, 80, 0.1f);
    EXPECT_NEAR(longestOpen, c.expectedLongestHold, 2 * city_testing::kFrame);
    // One still frame is allowed where the arm reverses at the bottom; a longer run would mean a
    // pause while closed.
    EXPECT_LE(longestClosed, city_testing::kFrame);
  }
}

}  // namespace
