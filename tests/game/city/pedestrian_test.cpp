// Pedestrians: their routes walked leg by leg with the pauses and animation triggers,
// a random look, and a strike that loses the level one real second later.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "city_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "game/city/people_walking.h"
#include "game/city/person_skin.h"
#include "game/city/traffic_people_point.h"

namespace {

using city_testing::CityTest;
using engine::Vector3;

// Spawns pedestrians on timed routes and compares position, animator state, facing and the loss
// count at chosen moments. Routes() builds the city and a route holder, a first short step lets
// the walkers spawn, Walker() fetches them, and At() moves the clock on to each check. Times given
// to At() count from the making of the routes and must not go backwards. Tests that loop over
// cases start each one with a fresh scene and elapsed_ back at 0. The look test works without
// routes, on a hand-made model and then on the real template.
class PedestrianTest : public CityTest {
 protected:
  // One route per list of way points, all from the origin, spawned at the next frame.
  TrafficPeoplePoint& Routes(const std::vector<std::vector<Vector3>>& routes, float timeMove = 2,
                             float timeRotate = 0.5f) {
    BuildCity();
    engine::GameObject& go = engine::GameObject::Create("TrafficPeoplePoint");
    // Kept inactive while the routes are filled in, so that the component does not start up with
    // an empty or partly filled list.
    go.SetActive(false);
    TrafficPeoplePoint& people = go.AddComponent<TrafficPeoplePoint>();
    for (std::size_t r = 0; r < routes.size(); ++r) {
      SequencePointWalking route;
      route.Point_Create = engine::Ref<engine::Transform>(&Point("Spawn" + std::to_string(r), {0, 0, 0}));
      for (const Vector3& p : routes[r]) route.Array_Way_Point_Walking.emplace_back(&Point("WayPoint", p));
      route.Time_Move = timeMove;
      route.Time_Rotate = timeRotate;
      people.Array_Sequence_Point_Walking.push_back(route);
    }
    go.SetActive(true);
    return people;
  }
  // The pedestrian spawned for this route; null until a frame has run after Routes(), so callers
  // step with At() first.
  static engine::GameObject* Walker(TrafficPeoplePoint& people, std::size_t route) {
    return people.Array_Sequence_Point_Walking[route].temp.get();
  }
  static std::string State(engine::GameObject& person) { return person.GetComponent<engine::Animator>()->stateName(); }
  // Advances the clock to `t` seconds after the routes were made.
  void At(float t) {
    // Steps only the difference: At(2.5f) after At(1) runs 1.5 s, which is 75 frames of 0.02 s.
    Seconds(t - elapsed_);
    elapsed_ = t;
  }
  float elapsed_ = 0;
};

TEST_F(PedestrianTest, RoutesAreWalkedLegByLegWithPausesAndStopAtTheLastPoint) {
  struct Check {
    float t;
    std::optional<Vector3> at;  // standing here; none: on the way
    const char* state;
    // Left empty, the direction is not checked.
    std::optional<Vector3> facing;
  };
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    std::vector<Check> checks;
  };
  const Vector3 a{4, 0, 0}, b{4, 0, 4}, c{0, 0, 4};
  const Case cases[] = {
      {"no way points: spawned and never moves",
       {},
       {{1, Vector3(0, 0, 0), "idle", {}}, {9, Vector3(0, 0, 0), "idle", {}}}},
      {"one way point: turns, walks there and idles",
       {a},
       {{1, {}, "walk", Vector3(1, 0, 0)}, {2.5f, a, "idle", Vector3(1, 0, 0)}, {9, a, "idle", {}}}},
      {"three way points: a 2 s pause at each, walking again 1.5 s into it",
       {a, b, c},
       {{1, {}, "walk", {}},
        {3, a, "idle", Vector3(1, 0, 0)},
        {3.8f, a, "walk", {}},
        {5, {}, "walk", {}},
        {7, b, "idle", Vector3(0, 0, 1)},
        {11, c, "idle", Vector3(-1, 0, 0)},
        {16, c, "idle", {}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fresh();
    // At() subtracts this, so a value left from the previous case would make the first step
    // negative and no walker would spawn.
    elapsed_ = 0;
    TrafficPeoplePoint& people = Routes({k.points});
    At(0.02f);
    engine::GameObject* person = Walker(people, 0);
    ASSERT_NE(person, nullptr);
    for (const Check& check : k.checks) {
      SCOPED_TRACE(check.t);
      At(check.t);
      const Vector3 p = person->transform().position();
      if (check.at) {
        EXPECT_LT(glm::length(p - *check.at), 1e-3f);
      } else {
        // On the way means clear of every way point, not merely away from the next one.
        for (const Vector3& w : k.points) EXPECT_GT(glm::length(p - w), 0.1f);
      }
      EXPECT_EQ(State(*person), check.state);
      if (check.facing) {
        // A dot product above 0.999 allows about 2.5 degrees between the two directions.
        EXPECT_GT(glm::dot(person->transform().forward(), *check.facing), 0.999f);
      }
    }
  }
}

TEST_F(PedestrianTest, AStrikeLosesTheLevelOneRealSecondLaterAndOnce) {
  struct Case {
    const char* name;
    std::vector<float> strikes;  // seconds after the start, one pedestrian each
    float timeScaleAfter;        // set at the first strike, as a lose screen may
  };
  const Case cases[] = {
      {"one strike while walking", {0.5f}, 1},
      {"one strike with the clock stopped", {0.5f}, 0},
      {"a pedestrian that has reached its last way point", {5}, 1},
      {"two strikes, one loss: the level is lost already", {0.5f, 0.8f}, 1},
      {"struck during a pause, before the walk resumes", {2.8f}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fresh();
    elapsed_ = 0;
    // One copy of the same two-point route per strike, so each strike has a pedestrian of its own.
    std::vector<std::vector<Vector3>> routes(k.strikes.size(), {{4, 0, 0}, {4, 0, 4}});
    TrafficPeoplePoint& people = Routes(routes);
    At(0.02f);
    // Held as Ref and not as raw pointers, because the checks below test whether each pedestrian
    // has been destroyed.
    std::vector<engine::Ref<engine::GameObject>> walkers;
    for (std::size_t i = 0; i < k.strikes.size(); ++i) walkers.emplace_back(Walker(people, i));
    for (std::size_t i = 0; i < k.strikes.size(); ++i) {
      At(k.strikes[i]);
      ASSERT_TRUE(walkers[i]);
      // What the player's car does to a pedestrian it strikes.
      ASSERT_NE(walkers[i]->GetComponent<PeopleWalking>(), nullptr);
      walkers[i]->GetComponent<PeopleWalking>()->BiDa();
      // With a scale of 0 game time stands still, so the loss arrives only if its delay runs on
      // real time.
      if (i == 0) engine::Time::timeScale(k.timeScaleAfter);
    }
    for (std::size_t i = 0; i < k.strikes.size(); ++i) {
      SCOPED_TRACE(i);
      // For strikes at 0.5 and 0.8 the checks fall at 1.4 (no loss yet), 1.6 (one loss, first
      // walker gone), 1.7 (second still in "die") and 1.9 (second gone, still one loss). The times
      // rise, as At() needs.
      At(k.strikes[i] + 0.9f);
      EXPECT_EQ(losses, i == 0 ? 0 : 1);
      ASSERT_TRUE(walkers[i]);
      EXPECT_EQ(State(*walkers[i]), "die");
      At(k.strikes[i] + 1.1f);
      EXPECT_EQ(losses, 1);
      EXPECT_FALSE(walkers[i]);
    }
    // Put back so that a stopped clock does not carry over into the next case.
    engine::Time::timeScale(1);
  }
}

TEST_F(PedestrianTest, AStruckPedestrianStopsWhereItIs) {
  TrafficPeoplePoint& people = Routes({{{4, 0, 0}}});
  At(1);
  engine::GameObject* person = Walker(people, 0);
  ASSERT_NE(person, nullptr);
  person->GetComponent<PeopleWalking>()->BiDa();
  const Vector3 struck = person->transform().position();
  // 0.8 s after the strike: long enough to show any drift, yet before the pedestrian is removed at
  // about one second, so the raw pointer still holds.
  At(1.8f);
  EXPECT_EQ(person->transform().position(), struck);
}

TEST_F(PedestrianTest, ALookIsDrawnFromTheFirstNine) {
  engine::Random::InitState(20240601);
  engine::GameObject& model = engine::GameObject::Create("Person");
  PersonSkin& skin = model.AddComponent<PersonSkin>();
  std::vector<engine::GameObject*> looks;
  // Ten looks, one more than the draw should reach, so that the last can be shown never to appear.
  for (int i = 0; i < 10; ++i) {
    engine::GameObject& look = engine::GameObject::Create("Look" + std::to_string(i));
    look.transform().SetParent(&model.transform());
    look.SetActive(false);
    looks.push_back(&look);
    skin.Array_GO_Person_Skin.emplace_back(&look);
  }
  std::vector<int> shown(looks.size(), 0);
  for (int draw = 0; draw < 400; ++draw) {
    // Hidden before each draw, so that the count below sees only what this draw switched on.
    for (engine::GameObject* look : looks) look->SetActive(false);
    skin.Random_Skin();
    int active = 0;
    for (std::size_t i = 0; i < looks.size(); ++i)
      if (looks[i]->activeSelf()) ++active, ++shown[i];
    ASSERT_EQ(active, 1);
  }
  for (int i = 0; i < 9; ++i) EXPECT_GT(shown[static_cast<std::size_t>(i)], 0) << "look " << i + 1;
  EXPECT_EQ(shown[9], 0);

  // The pedestrian template shows exactly one of its looks once it has started.
  BuildCity();
  engine::GameObject* person = Spawner::INSTANCE()->Create_People_Walking({0, 0, 0}, engine::IdentityRotation());
  ASSERT_NE(person, nullptr);
  // One frame, so that the new pedestrian has started and picked its look.
  Seconds(0.02f);
  const PersonSkin* templateSkin = person->GetComponent<PersonSkin>();
  ASSERT_NE(templateSkin, nullptr);
  ASSERT_GE(templateSkin->Array_GO_Person_Skin.size(), 9u);
  int active = 0;
  // Each entry adds 1 if it is set and active, and 0 if it is null or hidden.
  for (const auto& look : templateSkin->Array_GO_Person_Skin) active += look && look->activeSelf();
  EXPECT_EQ(active, 1);
}

}  // namespace
