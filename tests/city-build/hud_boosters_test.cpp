// The booster buttons of the generated gameplay scene: hidden until the level starts,
// bound to the boosters' operations, drawn from the stored stocks, and wired to the car.
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/economy/boost_controller.h"
#include "game/economy/game_data_base.h"
#include "game/vehicle/car_health.h"
#include "game/vehicle/car_skill.h"
#include "game/ui/ui_manager.h"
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

// Each button goes through the HUD's operation of its name to its booster: a press with
// one in stock uses it.
TEST_F(HudBoostersTest, TheFourButtonsGoThroughTheHudToTheBoostersAndReachTheCar) {
  GameDataBase::ChangeBoosterTime(1);
  GameDataBase::ChangeBoosterX2Coin(1);
  BoostController& boosts = Start(1, 1);
  const struct {
    const char* button;
    Kind kind;
  } buttons[] = {{"Button_Heart", Kind::heal},
                 {"Button_Shield", Kind::shield},
                 {"Button_Clock", Kind::time},
                 {"Button_X2Coin", Kind::x2Coin}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button);
    engine::Button& button = *Named(b.button).GetComponent<engine::Button>();
    const auto& listeners = button.onClick.persistentListeners();
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_EQ(listeners[0].component, "UIManager");
    EXPECT_EQ(listeners[0].method, b.button);
    EXPECT_EQ(listeners[0].target.get(), &UIManager::INSTANCE->gameObject());
    button.onClick.Invoke();
    EXPECT_EQ(BoostController::Stock(b.kind), 0) << "used";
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
