// The booster shop panel of the home screen: boosters are bought one at a time for
// coins; too few coins shows "Insufficient Coins" on the overlay with the refused sound.
// The stocks and the coins are read from the store each time; nothing is kept here.
// The behaviour is on only while the shop is open (the scene stores it off): its enable
// redraws the labels and sends "shop_open" at each opening.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/economy/boost_controller.h"
#include "game/base/singleton.h"

class ShopUI : public SimpleSingleton<ShopUI> {
 public:
  using Kind = BoostController::Kind;

  engine::Ref<engine::GameObject> shopRoot;
  int boosterHealPrice = 10;
  int boosterShieldPrice = 10;
  int boosterTimePrice = 7;
  int boosterX2Price = 5;
  engine::Ref<engine::Text> currentHeal, currentShield, currentTime, currentX2;
  engine::Ref<engine::Text> coinText;

  static inline const std::string kInsufficientCoins = "Insufficient Coins";

  // Shows shopRoot and switches the behaviour on.
  void ShowShow();
  // Hides shopRoot and switches the behaviour off.
  void OnButtonExit();
  // The four stock labels and the coin label from the store, in plain decimal.
  void UpdateInfo();
  void OnButtonBuyHeal() { Buy(Kind::heal); }
  void OnButtonBuyShiel() { Buy(Kind::shield); }
  void OnButtonBuyTime() { Buy(Kind::time); }
  void OnButtonBuyX2() { Buy(Kind::x2Coin); }

  int PriceOf(Kind kind) const;

 protected:
  void OnEnable() override;

 private:
  // Buys one booster of the kind when the balance reaches its price.
  void Buy(Kind kind);
};
