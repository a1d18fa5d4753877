// The booster shop of the home screen: four boosters, each with its stock, its price
// and a buy button, the coin balance and a close button. ShopUI sits on an object that
// stays active so that the shop button finds it; its panel is shown and hidden, and the
// behaviour is off until the shop opens.
#include "game/economy/shop_ui.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/front-build/front_scenes.h"

namespace front_build {

using namespace city_build::hud;

namespace {

using engine::Color;
using engine::GameObject;

struct Booster {
  const char* name;  // of the tile's objects
  const char* title;
  const char* blurb;
  const char* buy;  // ShopUI's operation
  Color colour;
  engine::Ref<engine::Text> ShopUI::*stock;
  int ShopUI::*price;
};

const Booster kBoosters[] = {
    {"Heal",
     "HEAL",
     "+30 HP",
     "OnButtonBuyHeal",
     {0.90f, 0.26f, 0.30f, 1},
     &ShopUI::currentHeal,
     &ShopUI::boosterHealPrice},
    {"Shield",
     "SHIELD",
     "10 s",
     "OnButtonBuyShiel",
     {0.25f, 0.47f, 0.85f, 1},
     &ShopUI::currentShield,
     &ShopUI::boosterShieldPrice},
    {"Time",
     "TIME",
     "+15 s",
     "OnButtonBuyTime",
     {0.18f, 0.77f, 0.47f, 1},
     &ShopUI::currentTime,
     &ShopUI::boosterTimePrice},
    {"X2", "x2 COINS", "20 s", "OnButtonBuyX2", {1.00f, 0.62f, 0.11f, 1}, &ShopUI::currentX2, &ShopUI::boosterX2Price},
};

void ShopCoin(GameObject& parent, engine::Vector2 at, float side) {
  Diamond(parent, "Coin_Icon", at, side, colour::kGold);
  Diamond(parent, "Coin_Icon_Inner", at, side * 0.48f, {0.85f, 0.60f, 0.10f, 1});
}

// The booster's badge: a coloured disc-like diamond with a symbol drawn over it.
void Badge(GameObject& tile, const Booster& b) {
  Diamond(tile, "Badge", {0, 100}, 120, b.colour);
  Diamond(tile, "Badge_Inner", {0, 100}, 92, {b.colour.r * 0.8f, b.colour.g * 0.8f, b.colour.b * 0.8f, 1});
  Label(tile, "Symbol", Centre({0, 100}, {140, 80}), b.blurb, kSmallText);
}

}  // namespace

GameObject& BuildShop(GameObject& canvas) {
  GameObject& holder = Element(canvas, "Shop", Stretch());
  auto& shop = holder.AddComponent<ShopUI>();
  shop.enabled(false);
  ModalParts modal = Modal(holder, "Panel_Shop", {1400, 780}, "BOOSTER SHOP", colour::kGold);
  shop.shopRoot = engine::Ref<GameObject>(&modal.panel);

  engine::Image& balance = Panel(modal.card, "Coin_Balance", At({0, 1}, {40, -28}, {260, 84}), colour::kPill);
  ShopCoin(balance.gameObject(), {-84, 0}, 44);
  shop.coinText = engine::Ref<engine::Text>(&Label(balance.gameObject(), "coinText",
                                                   {{0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 0}, {-100, 0}}, "0", kBodyText,
                                                   colour::kText, engine::TextAnchor::MiddleLeft));
  engine::Button& close =
      CaptionedButton(modal.card, "Button_Close_Shop", At({1, 1}, {-30, -26}, {90, 90}), "X", colour::kRed, kTitleText);
  Call(close.onClick, holder, "ShopUI", "OnButtonExit");

  for (int i = 0; i < 4; ++i) {
    const Booster& b = kBoosters[i];
    const float x = -480 + 320.0f * static_cast<float>(i);
    GameObject& tile =
        Panel(modal.card, std::string("Booster_") + b.name, Centre({x, -40}, {290, 560}), colour::kPill).gameObject();
    tile.GetComponent<engine::Image>()->raycastTarget = false;
    Label(tile, "Name", At({0.5f, 1}, {0, -24}, {280, 60}), b.title, kBodyText, b.colour);
    Badge(tile, b);
    Label(tile, "Stock_Caption", Centre({0, -20}, {260, 40}), "IN STOCK", kSmallText, colour::kMuted);
    shop.*b.stock = engine::Ref<engine::Text>(
        &Label(tile, std::string("current") + b.name, Centre({0, -68}, {260, 60}), "0", kTitleText));
    engine::Button& buy = CaptionedButton(tile, std::string("Button_Buy_") + b.name, At({0.5f, 0}, {0, 24}, {250, 110}),
                                          "", colour::kGreen);
    ShopCoin(buy.gameObject(), {-50, 0}, 46);
    Label(buy.gameObject(), "Price", {{0.5f, 0}, {1, 1}, {0, 0.5f}, {-10, 0}, {0, 0}}, std::to_string(shop.*b.price),
          kTitleText, colour::kText, engine::TextAnchor::MiddleLeft);
    Call(buy.onClick, holder, "ShopUI", b.buy);
  }
  return holder;
}

}  // namespace front_build
