/*
 * Runs the two skills as countdowns: a Use call sets the flag and fills the timer, Update takes
 * the frame time off while the flag is set, and the matching Expired method clears the flag. The
 * flag alone tells whether a skill is on, since expiry leaves the timer as it stands.
 */
#include "game/vehicle/car_skill.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"

ENGINE_REFLECT(CarSkill) {
  type.Base<engine::Behaviour>();
  type.Field("IS_HAVE_SHIELD", &CarSkill::IS_HAVE_SHIELD)
      .Field("IS_X2_COIN", &CarSkill::IS_X2_COIN)
      .Field("Time_Cool_Down_Shied", &CarSkill::Time_Cool_Down_Shied)
      .Field("Time_Cool_Down_CoinX2", &CarSkill::Time_Cool_Down_CoinX2)
      .Field("ShieldTimer", &CarSkill::ShieldTimer)
      .Field("CoinX2Timer", &CarSkill::CoinX2Timer)
      .Field("Effect_Shield", &CarSkill::Effect_Shield)
      .Method("Use_Shield", &CarSkill::Use_Shield)
      .Method("Use_X2Coin", &CarSkill::Use_X2Coin)
      .Method("ShieldExpired", &CarSkill::ShieldExpired)
      .Method("X2CoinExpired", &CarSkill::X2CoinExpired);
}

void CarSkill::Update() {
  if (IS_HAVE_SHIELD) {
    ShieldTimer -= engine::Time::deltaTime();
    // Expiry needs a timer below 0, so one that lands exactly on 0 keeps the shield until a later
    // frame takes it lower.
    if (ShieldTimer < 0) ShieldExpired();
  }
  if (IS_X2_COIN) {
    CoinX2Timer -= engine::Time::deltaTime();
    if (CoinX2Timer < 0) X2CoinExpired();
  }
}

void CarSkill::Use_Shield() {
  // The effect object is optional; without one the shield still runs.
  if (Effect_Shield) Effect_Shield->SetActive(true);
  IS_HAVE_SHIELD = true;
  ShieldTimer = Time_Cool_Down_Shied;
}

void CarSkill::Use_X2Coin() {
  IS_X2_COIN = true;
  CoinX2Timer = Time_Cool_Down_CoinX2;
}

void CarSkill::ShieldExpired() {
  IS_HAVE_SHIELD = false;
  if (Effect_Shield) Effect_Shield->SetActive(false);
}

void CarSkill::X2CoinExpired() { IS_X2_COIN = false; }

// A duration of 0 (or less) shows as used up rather than dividing by it.
float CarSkill::GetShieldPercent() const { return Time_Cool_Down_Shied > 0 ? ShieldTimer / Time_Cool_Down_Shied : 0; }

float CarSkill::GetCoinX2Percent() const { return Time_Cool_Down_CoinX2 > 0 ? CoinX2Timer / Time_Cool_Down_CoinX2 : 0; }
