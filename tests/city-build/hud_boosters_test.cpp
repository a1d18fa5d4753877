// The booster buttons of the generated gameplay scene: hidden until the level starts,
// bound to the boosters' operations, drawn from the stored stocks, and wired to the car.
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/economy/boost_controller.h"
#include "game/economy/game_data_base.h"
#include "game/vehicle/car_health.h"
#include "game/vehicle/car_skill.h"
#include "overlay_fixture.h"

namespace city_testing {
namespace {

using Kind = BoostController::Kind;

class HudBoostersTest : public OverlayTest {
 protected:
  // Starts the level with these stocks: the boosters show with the driving controls.
  BoostController& Start(int heal, int shield) {
    GameDataBase::ChangeBoosterHeal(heal);
    GameDataBase::ChangeBoosterShield(shield);
    EXPECT_EQ(engine::GameObject::Find("Button_Heart"), nullptr) << "hidden behind the mission panel";
    Named("Button_Start_Mission").GetComponent<engine::Button>()->onClick.Invoke();
    engine::Runtime::Step(0.02f);
    BoostController* boosts = BoostController::INSTANCE();
    EXPECT_EQ(boosts->gameObject().name(), "Boosters");
    return *boosts;
  }
};

TEST_F(HudBoostersTest, TheFourButtonsAreBoundToTheBoostersAndReachTheCar) {
  BoostController& boosts = Start(0, 0);
  const struct {
    const char* button;
    const char* method;
  } buttons[] = {{"Button_Heart", "Boost_Health"},
                 {"Button_Shield", "Boost_Shield"},
                 {"Button_Clock", "Boost_TimeClock"},
                 {"Button_X2Coin", "Boost_X2Coin"}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button);
    const auto& listeners = Named(b.button).GetComponent<engine::Button>()->onClick.persistentListeners();
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_EQ(listeners[0].component, "BoostController");
    EXPECT_EQ(listeners[0].method, b.method);
    EXPECT_EQ(listeners[0].target.get(), &boosts.gameObject());
  }
  // The player's car: the one whose skills the level uses.
  EXPECT_EQ(boosts.Car_Skill.get(), CarSkill::Instance());
  ASSERT_NE(boosts.Car_Skill.get(), nullptr);
  EXPECT_EQ(boosts.Car_Health_Ref.get(), boosts.Car_Skill->gameObject().GetComponent<CarHealth>());
}

TEST_F(HudBoostersTest, BadgesAndVideoMarkersFollowTheStocksAndTheShieldFaceDrains) {
  BoostController& boosts = Start(2, 1);
  EXPECT_TRUE(boosts.boostHealthNumber->transform().parent()->gameObject().activeInHierarchy());
  EXPECT_EQ(boosts.boostHealthNumber->GetComponent<engine::Text>()->text, "2");
  EXPECT_FALSE(boosts.boostHealthAds->activeSelf());
  EXPECT_TRUE(boosts.boostTimeAds->activeInHierarchy()) << "no stock: the video offer";
  EXPECT_FALSE(boosts.boostTimeNumber->transform().parent()->gameObject().activeSelf());
  EXPECT_EQ(boosts.shieldOverlay->fillAmount, 1.0f);

  Named("Button_Shield").GetComponent<engine::Button>()->onClick.Invoke();
  Wait(1);
  EXPECT_EQ(GameDataBase::GetNumberOfBoosterShield(), 0);
  EXPECT_TRUE(boosts.boostShieldAds->activeSelf());
  EXPECT_LT(boosts.shieldOverlay->fillAmount, 1.0f);
  EXPECT_GT(boosts.shieldOverlay->fillAmount, 0.5f);
  EXPECT_EQ(boosts.coinX2Overlay->fillAmount, 1.0f);
}

}  // namespace
}  // namespace city_testing
