// The booster shop: one booster per press for its price, a balance equal to the price
// is enough, too few coins float "Insufficient Coins" with the refused sound.
#include "game/economy/shop_ui.h"

#include "economy_fixture.h"
#include "engine/core/log.h"

namespace economy_testing {
namespace {

using ShopItem = ShopUI::Kind;

// Builds a shop screen wired to labels, calls its button handlers and compares the stored balance
// and stocks, the label texts, the analytics log and the sounds afterwards. Coins and stocks go
// into GameDataBase before the screen opens, because opening is what draws them. Buy and
// StockLabel turn a booster kind into its handler and its label, so one table can drive all four
// kinds through the same checks.
class ShopUITest : public EconomyTest {
 protected:
  // The shop with its five labels, closed and off as the scene stores it; `open` opens it.
  ShopUI& BuildShop(bool open = true) {
    BuildScreens();
    engine::GameObject& object = engine::GameObject::Create("Shop");
    object.SetActive(false);
    ShopUI& shop = object.AddComponent<ShopUI>();
    shop.enabled(false);
    shop.shopRoot = engine::Ref<engine::GameObject>(&engine::GameObject::Create("ShopRoot"));
    shop.shopRoot->SetActive(false);
    for (auto* label : {&shop.currentHeal, &shop.currentShield, &shop.currentTime, &shop.currentX2, &shop.coinText})
      *label = engine::Ref<engine::Text>(&game_testing::NewText("Label"));
    // Activated only once the root and the labels are assigned, so nothing that runs on activation
    // meets an empty reference.
    object.SetActive(true);
    if (open) shop.ShowShow();
    return shop;
  }
  // Goes through each button's own handler, so a handler tied to the wrong kind, price or event
  // shows up in the purchase table.
  static void Buy(ShopUI& shop, ShopItem kind) {
    switch (kind) {
      case ShopItem::heal: shop.OnButtonBuyHeal(); break;
      case ShopItem::shield: shop.OnButtonBuyShiel(); break;
      case ShopItem::time: shop.OnButtonBuyTime(); break;
      case ShopItem::x2Coin: shop.OnButtonBuyX2(); break;
    }
  }
  static const engine::Ref<engine::Text>& StockLabel(const ShopUI& shop, ShopItem kind) {
    // Indexed by the enum's numeric value, so the order here must follow ShopItem: heal, shield,
    // time, x2Coin. The array is local, but the returned reference is to the shop's own field and
    // lives as long as the shop.
    const engine::Ref<engine::Text>* labels[] = {&shop.currentHeal, &shop.currentShield, &shop.currentTime,
                                                 &shop.currentX2};
    return *labels[static_cast<int>(kind)];
  }
};

// Each opening, and only an opening, redraws the labels from the store and sends
// "shop_open"; the stocks may have changed while it was closed (a spin, a daily reward).
TEST_F(ShopUITest, EachOpeningDrawsTheStoredStocksAndCoinsAndIsReported) {
  GameDataBase::ChangeCoin(42);
  GameDataBase::ChangeBoosterTime(3);
  engine::Log::Capture log;
  ShopUI& shop = BuildShop(false);
  // A frame passes with the shop still closed, so an event sent by start-up code would be caught
  // by the zero count below.
  engine::Runtime::Step(0.02f);
  EXPECT_EQ(ShopUI::Instance(), &shop) << "found while closed";
  EXPECT_EQ(log.Count("Analytics event: shop_open"), 0u) << "not at the screen's start";

  shop.ShowShow();
  EXPECT_TRUE(shop.shopRoot->activeSelf());
  EXPECT_EQ(shop.coinText->text, "42");
  EXPECT_EQ(shop.currentTime->text, "3");
  EXPECT_EQ(shop.currentHeal->text, "0");
  EXPECT_EQ(log.Count("Analytics event: shop_open"), 1u);
  shop.ShowShow();
  EXPECT_EQ(log.Count("Analytics event: shop_open"), 1u) << "already open";

  shop.OnButtonExit();
  EXPECT_FALSE(shop.shopRoot->activeSelf());
  // Changed after the exit, while the labels still hold the old values: 42 - 40 leaves 2 coins and
  // heal goes from 0 to 2. Only a redraw on reopening can show both.
  GameDataBase::ChangeCoin(-40);
  GameDataBase::ChangeBoosterHeal(2);
  shop.ShowShow();
  EXPECT_EQ(shop.coinText->text, "2");
  EXPECT_EQ(shop.currentHeal->text, "2");
  EXPECT_EQ(log.Count("Analytics event: shop_open"), 2u);
}

// The cases pair a balance equal to the price with one below it. Heal with 10 coins is sold and
// leaves 0; with 9 it is refused and the 9 stay.
TEST_F(ShopUITest, ABoosterIsBoughtWhenTheBalanceReachesItsPrice) {
  struct Case {
    ShopItem kind;
    int coins;
    bool bought;
    const char* event;
  } cases[] = {
      {ShopItem::time, 7, true, "shop_buy_booster_time"},      {ShopItem::time, 6, false, "shop_buy_booster_time"},
      {ShopItem::heal, 10, true, "shop_buy_booster_heal"},     {ShopItem::heal, 9, false, "shop_buy_booster_heal"},
      {ShopItem::shield, 11, true, "shop_buy_booster_shield"}, {ShopItem::shield, 0, false, "shop_buy_booster_shield"},
      {ShopItem::x2Coin, 5, true, "shop_buy_booster_coinx2"},  {ShopItem::x2Coin, 4, false, "shop_buy_booster_coinx2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " with " + std::to_string(c.coins));
    Fresh();
    GameDataBase::ChangeCoin(c.coins);
    GameDataBase::ChangeBoosterX2Coin(2);  // another kind's stock stays as it is
    ShopUI& shop = BuildShop();
    const int price = shop.PriceOf(c.kind);
    // Read rather than assumed to be 0, because the x2Coin cases start from the 2 added above and
    // a sale must make that 3.
    const int stockBefore = BoostController::Stock(c.kind);
    // The result is dropped on purpose: sounds from before the press must not appear in the list
    // compared at the end.
    HomeSounds();
    engine::Log::Capture log;

    Buy(shop, c.kind);

    const int coinsAfter = c.bought ? c.coins - price : c.coins;
    const int stockAfter = stockBefore + (c.bought ? 1 : 0);
    EXPECT_EQ(GameDataBase::GetNumberCoin(), coinsAfter);
    EXPECT_EQ(BoostController::Stock(c.kind), stockAfter);
    EXPECT_EQ(shop.coinText->text, std::to_string(c.bought ? coinsAfter : c.coins));
    if (c.bought) {
      EXPECT_EQ(StockLabel(shop, c.kind)->text, std::to_string(stockAfter));
    }
    EXPECT_EQ(log.Count(std::string("Analytics event: ") + c.event), c.bought ? 1u : 0u);
    EXPECT_EQ(overlay->textInfo->text, c.bought ? "" : "Insufficient Coins");
    // A refused press still clicks first, and the refusal sound follows; the comparison fixes that
    // order as well as the contents.
    const std::vector<std::string> sounds =
        c.bought ? std::vector<std::string>{"button_click"} : std::vector<std::string>{"button_click", "buy_fail"};
    EXPECT_EQ(HomeSounds(), sounds);
  }
}

TEST_F(ShopUITest, PricesStoredWithTheSceneApply) {
  GameDataBase::ChangeCoin(3);
  ShopUI& shop = BuildShop();
  // Set after the shop has opened, so the handler must read the field at the press. At the default
  // heal price, which the table above shows 9 coins cannot meet, these 3 coins would be refused.
  shop.boosterHealPrice = 3;
  shop.OnButtonBuyHeal();
  EXPECT_EQ(GameDataBase::GetNumberCoin(), 0);
  EXPECT_EQ(GameDataBase::GetNumberOfBoosterHeal(), 1);
}

}  // namespace
}  // namespace economy_testing
