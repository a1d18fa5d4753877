/*
 * Sells boosters for coins. Each buy button leads to Buy, which compares balance and price,
 * changes the stock and the coins in the store, then redraws the labels from it. The behaviour's
 * enabled state drives opening: ShowShow and OnButtonExit switch it, and OnEnable does the redraw
 * and the reporting.
 */
#include "game/economy/shop_ui.h"

#include "engine/core/reflection.h"
#include "game/ads/my_analytics.h"
#include "game/economy/economy_sounds.h"
#include "game/economy/game_data_base.h"
#include "game/ui/immortal_canvas.h"

ENGINE_REFLECT(ShopUI) {
  type.Base<engine::Behaviour>();
  type.Field("shopRoot", &ShopUI::shopRoot)
      .Field("boosterHealPrice", &ShopUI::boosterHealPrice)
      .Field("boosterShieldPrice", &ShopUI::boosterShieldPrice)
      .Field("boosterTimePrice", &ShopUI::boosterTimePrice)
      .Field("boosterX2Price", &ShopUI::boosterX2Price)
      .Field("currentHeal", &ShopUI::currentHeal)
      .Field("currentShield", &ShopUI::currentShield)
      .Field("currentTime", &ShopUI::currentTime)
      .Field("currentX2", &ShopUI::currentX2)
      .Field("coinText", &ShopUI::coinText)
      .Method("ShowShow", &ShopUI::ShowShow)
      .Method("OnButtonExit", &ShopUI::OnButtonExit)
      .Method("UpdateInfo", &ShopUI::UpdateInfo)
      .Method("OnButtonBuyHeal", &ShopUI::OnButtonBuyHeal)
      .Method("OnButtonBuyShiel", &ShopUI::OnButtonBuyShiel)
      .Method("OnButtonBuyTime", &ShopUI::OnButtonBuyTime)
      .Method("OnButtonBuyX2", &ShopUI::OnButtonBuyX2);
}

namespace {
// The names follow the numeric order of Kind and the index is not checked, so a kind added or
// moved there needs the same change here.
const char* ShopEvent(ShopUI::Kind kind) {
  static const char* events[] = {"shop_buy_booster_heal", "shop_buy_booster_shield", "shop_buy_booster_time",
                                 "shop_buy_booster_coinx2"};
  return events[static_cast<int>(kind)];
}

void SetNumber(const engine::Ref<engine::Text>& label, int value) {
  if (label) label->text = std::to_string(value);
}
}  // namespace

void ShopUI::ShowShow() {
  if (shopRoot) shopRoot->SetActive(true);
  enabled(true);
}

void ShopUI::OnButtonExit() {
  if (shopRoot) shopRoot->SetActive(false);
  enabled(false);
}

void ShopUI::OnEnable() {
  UpdateInfo();
  MyAnalytics::Instance()->LogEvent("shop_open");
}

void ShopUI::UpdateInfo() {
  SetNumber(currentHeal, GameDataBase::GetNumberOfBoosterHeal());
  SetNumber(currentShield, GameDataBase::GetNumberOfBoosterShield());
  SetNumber(currentTime, GameDataBase::GetNumberOfBoosterTime());
  SetNumber(currentX2, GameDataBase::GetNumberOfBoosterX2Coin());
  SetNumber(coinText, GameDataBase::GetNumberCoin());
}

int ShopUI::PriceOf(Kind kind) const {
  switch (kind) {
    case Kind::heal: return boosterHealPrice;
    case Kind::shield: return boosterShieldPrice;
    case Kind::time: return boosterTimePrice;
    case Kind::x2Coin: return boosterX2Price;
  }
  // Reached only by a value outside the four kinds. Leaving out a default lets the compiler warn
  // when a new kind has no price.
  return 0;
}

void ShopUI::Buy(Kind kind) {
  economy_sounds::ButtonClick();
  const int price = PriceOf(kind);
  // A balance equal to the price is enough: 10 coins buy a heal at the default price of 10 and
  // leave 0.
  if (GameDataBase::GetNumberCoin() < price) {
    ImmortalCanvas::Instance()->ShowTextInfo(kInsufficientCoins);
    economy_sounds::PurchaseRefused();
    return;
  }
  // Stock and coins are two separate changes; UpdateInfo has to follow both, or a label would show
  // the old number.
  BoostController::ChangeStock(kind, 1);
  GameDataBase::ChangeCoin(-price);
  UpdateInfo();
  MyAnalytics::Instance()->LogEvent(ShopEvent(kind));
}
