// The errands' characters, frame by frame: the cake customer and the passenger walk from
// the house to the car and back, the dropped passenger advances the quest on arrival.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "city_fixture.h"
#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "game/city/person_cake.h"
#include "game/city/person_taxi.h"
#include "game/city/traffic_person.h"
#include "game/quest/system_quest.h"

namespace {

using city_testing::CityTest;
using city_testing::kFrame;
using engine::Vector3;

const Vector3 kHouse{10, 0, 20};
const Vector3 kContact{10, 0, 12};

class QuestCharacterTest : public CityTest {
 protected:
  void SetUp() override {
    CityTest::SetUp();
    BuildCity();
    StartQuestStep();
    Seconds(0.1f);
  }
  static std::string State(const engine::Component& c) {
    return c.gameObject().GetComponent<engine::Animator>()->stateName();
  }
  // Steps frame by frame for `seconds`, checking that `walker` never moves away from
  // `target` and calling `each` after every frame; false once the walker is gone.
  static bool WalkToward(const engine::Ref<engine::GameObject>& walker, const Vector3& target, float seconds,
                         const std::function<void()>& each = {}) {
    float last = walker ? glm::length(walker->transform().position() - target) : 0;
    for (int f = 0; f < static_cast<int>(seconds / kFrame + 0.5f); ++f) {
      engine::Runtime::Step(kFrame);
      if (each) each();
      if (!walker) return false;
      const float now = glm::length(walker->transform().position() - target);
      EXPECT_LE(now, last + 1e-4f) << "frame " << f;
      last = now;
    }
    return true;
  }
};

TEST_F(QuestCharacterTest, CakeCustomerWalksToTheCarWaitsAndWalksHome) {
  struct Case {
    const char* name;
    bool pickup;        // the customer brings a cake out (cake pickup) or comes for one
    bool withCallback;  // the goal's callback may be absent
  };
  const Case cases[] = {
      {"cake pickup", true, true},
      {"cake delivery", false, true},
      {"cake pickup without a callback", true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TrafficPerson& people = *TrafficPerson::INSTANCE();
    int arrived = 0;
    std::function<void()> callback;
    if (k.withCallback) callback = [&arrived] { ++arrived; };
    if (k.pickup)
      people.Make_Single_PersonServeCake_In_Quest(kHouse, kContact, callback);
    else
      people.Make_Single_PersonGetCake_In_Quest(kHouse, kContact, callback);
    PersonCake* cake = people.Current_Personcake.get();
    ASSERT_NE(cake, nullptr);
    const float walk = cake->Time_Nhan_Hoac_Giao_Banh;
    ASSERT_GT(walk, 0);
    engine::Ref<engine::GameObject> walker(&cake->gameObject());
    EXPECT_EQ(walker->transform().position(), kHouse);
    EXPECT_EQ(cake->Cake_GO->activeSelf(), k.pickup);

    // The turn (0.25 s) then the walk: no arrival before the end.
    ASSERT_TRUE(WalkToward(walker, kContact, 0.25f + walk - 0.1f, [&] { EXPECT_EQ(arrived, 0); }));
    EXPECT_EQ(State(*cake), "walk");
    ASSERT_TRUE(WalkToward(walker, kContact, 0.2f));
    EXPECT_LT(glm::length(walker->transform().position() - kContact), 1e-3f);
    EXPECT_EQ(arrived, k.withCallback ? 1 : 0);
    // Bringing the cake out ends in "idle"; coming to take one never sets it.
    EXPECT_EQ(State(*cake), k.pickup ? "idle" : "walk");
    EXPECT_GT(glm::dot(walker->transform().forward(), glm::normalize(kContact - kHouse)), 0.999f);
    ASSERT_TRUE(WalkToward(walker, kContact, 2));  // waits there for the dialog's button
    EXPECT_LT(glm::length(walker->transform().position() - kContact), 1e-3f);

    engine::Log::Capture log;
    if (k.pickup)
      cake->GiaoBanh();
    else
      cake->NhanBanh();
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "ahaahaha"), !k.pickup);
    // The cake changes hands.
    EXPECT_EQ(cake->Cake_GO->activeSelf(), !k.pickup);
    EXPECT_EQ(State(*cake), "walk");
    ASSERT_TRUE(WalkToward(walker, kHouse, walk - 0.1f));
    EXPECT_GT(glm::dot(walker->transform().forward(), glm::normalize(kHouse - kContact)), 0.999f);
    EXPECT_FALSE(WalkToward(walker, kHouse, 0.2f)) << "gone at the house";
    EXPECT_EQ(arrived, k.withCallback ? 1 : 0);
  }
}

TEST_F(QuestCharacterTest, PickedUpPassengerWalksToTheCarAndGetsIn) {
  TrafficPerson& people = *TrafficPerson::INSTANCE();
  int arrived = 0;
  people.Make_Single_PersonGoUpCarGrab_In_Quest(kHouse, kContact, [&arrived] { ++arrived; });
  PersonTaxi* passenger = people.Current_Persontaxi.get();
  ASSERT_NE(passenger, nullptr);
  engine::Ref<engine::GameObject> walker(&passenger->gameObject());
  const float walk = passenger->Time_Move;
  ASSERT_TRUE(WalkToward(walker, kContact, 0.5f + walk - 0.1f, [&] { EXPECT_EQ(arrived, 0); }));
  ASSERT_TRUE(WalkToward(walker, kContact, 0.2f));
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(State(*passenger), "idle");
  EXPECT_LT(glm::length(walker->transform().position() - kContact), 1e-3f);

  passenger->LenXe();
  engine::Runtime::Step(kFrame);
  EXPECT_FALSE(walker);
  EXPECT_FALSE(people.Current_Persontaxi);
}

TEST_F(QuestCharacterTest, DroppedPassengerAdvancesTheQuestOnlyAtTheHouse) {
  TrafficPerson& people = *TrafficPerson::INSTANCE();
  people.Make_Single_PersonGoUpCarGrab_In_Quest(kHouse, kContact, {});
  PersonTaxi* pickedUp = people.Current_Persontaxi.get();
  const int quest = SystemQuest::Get_Index_Quest();

  // Dropped off far from the house: the walk takes Time_Move whatever the distance.
  const Vector3 farContact{10, 0, -40};
  people.Make_Single_PersonGoDownCarGrab_In_Quest(kHouse, farContact);
  EXPECT_EQ(people.Current_Persontaxi.get(), pickedUp);
  PersonTaxi* dropped = nullptr;
  for (PersonTaxi* p : engine::FindObjectsOfType<PersonTaxi>())
    if (p != pickedUp) dropped = p;
  ASSERT_NE(dropped, nullptr);
  engine::Ref<engine::GameObject> walker(&dropped->gameObject());
  EXPECT_EQ(walker->transform().position(), farContact);
  EXPECT_EQ(State(*dropped), "walk");
  ASSERT_TRUE(
      WalkToward(walker, kHouse, dropped->Time_Move - 0.1f, [&] { EXPECT_EQ(SystemQuest::Get_Index_Quest(), quest); }));
  EXPECT_FALSE(WalkToward(walker, kHouse, 0.2f)) << "gone at the house";
  EXPECT_EQ(SystemQuest::Get_Index_Quest(), quest + 1);
}

// A scene without the character's template logs it and goes on as if the character had
// arrived, instead of leaving the car stopped for ever.
TEST_F(QuestCharacterTest, WithoutATemplateTheErrandGoesOn) {
  Spawner::INSTANCE()->Template_Person_Cake = engine::Template();
  Spawner::INSTANCE()->Template_Person_Taxi = engine::Template();
  engine::Log::Capture log;
  int arrived = 0;
  TrafficPerson::INSTANCE()->Make_Single_PersonServeCake_In_Quest(kHouse, kContact, [&arrived] { ++arrived; });
  TrafficPerson::INSTANCE()->Make_Single_PersonGoUpCarGrab_In_Quest(kHouse, kContact, [&arrived] { ++arrived; });
  EXPECT_EQ(arrived, 2);
  const int quest = SystemQuest::Get_Index_Quest();
  TrafficPerson::INSTANCE()->Make_Single_PersonGoDownCarGrab_In_Quest(kHouse, kContact);
  EXPECT_EQ(SystemQuest::Get_Index_Quest(), quest + 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Spawner: no Template_Person_Cake"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Spawner: no Template_Person_Taxi"));
}

}  // namespace
