// The HUD's four booster buttons (heal, shield, extra time, double coins): a button with
// stock uses one booster at once, a button without stock offers a rewarded video that
// adds one to the stock. The shield and double-coin buttons show the skill's time left.
#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/base/singleton.h"
#include "game/economy/game_data_base.h"
#include "game/vehicle/car_health.h"
#include "game/vehicle/car_skill.h"

class BoostController : public BasicSingleton<BoostController> {
 public:
  using Kind = GameDataBase::Booster;

  static constexpr float kHealPoints = 30;    // hit points of one heal booster
  static constexpr float kExtraSeconds = 15;  // seconds of one extra-time booster

  engine::Ref<CarHealth> Car_Health_Ref;
  engine::Ref<CarSkill> Car_Skill;
  // The stock label's object; its parent is the badge shown while the stock is above 0.
  engine::Ref<engine::GameObject> boostHealthNumber, boostShieldNumber, boostTimeNumber, boostX2CoinNumber;
  // The video marker, shown while the stock is 0 or less; a press follows it.
  engine::Ref<engine::GameObject> boostHealthAds, boostShieldAds, boostTimeAds, boostX2CoinAds;
  engine::Ref<engine::Image> shieldOverlay;
  engine::Ref<engine::Image> coinX2Overlay;

  // Redraws the four buttons from the stored stocks.
  void UpdateBoosterStatus();
  void Boost_Health() { Press(Kind::heal); }
  void Boost_Shield() { Press(Kind::shield); }
  void Boost_TimeClock() { Press(Kind::time); }
  void Boost_X2Coin() { Press(Kind::x2Coin); }
  void OnHealAds() { AskVideo(Kind::heal); }
  void OnShieldAds() { AskVideo(Kind::shield); }
  void OnTimeAds() { AskVideo(Kind::time); }
  void OnX2CoinAds() { AskVideo(Kind::x2Coin); }

  // The store's stock of a kind and a change of it.
  static int Stock(Kind kind);
  static void ChangeStock(Kind kind, int by);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Press(Kind kind);
  // Applies one booster; false (reported) when its target is missing from the scene.
  bool Use(Kind kind);
  void AskVideo(Kind kind);
  engine::Ref<engine::GameObject>& NumberOf(Kind kind);
  engine::Ref<engine::GameObject>& MarkerOf(Kind kind);

  bool firstEnableDone_ = false;
};
