// The car's two timed skills: the shield (collisions do no damage) and double coins.
// Timers run on scaled frame time, so they stand still while the time scale is 0.
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/base/singleton.h"

class CarSkill : public SimpleSingleton<CarSkill> {
 public:
  bool IS_HAVE_SHIELD = false;
  bool IS_X2_COIN = false;
  float Time_Cool_Down_Shied = 10;   // seconds of shield
  float Time_Cool_Down_CoinX2 = 20;  // seconds of double coins
  float ShieldTimer = 0;             // seconds of shield left
  float CoinX2Timer = 0;             // seconds of double coins left
  engine::Ref<engine::GameObject> Effect_Shield;

  // Start a skill, or restart it with its full duration (durations do not add up).
  void Use_Shield();
  void Use_X2Coin();
  void ShieldExpired();
  void X2CoinExpired();
  // Time left as a fraction of the full duration.
  float GetShieldPercent() const;
  float GetCoinX2Percent() const;

 protected:
  void Update() override;
};
