#include "game/session/user_stat.h"

#include "engine/core/reflection.h"
#include "game/economy/game_data_base.h"
#include "game/ui/coin_displays.h"

ENGINE_RECORD(USERSTAT) { type.Field("coin", &USERSTAT::coin); }

void USERSTAT::Increament_Coin(int value) {
  // Coins stored meanwhile by anything else (a reward, a purchase) are kept.
  coin = AddSavedInt(KEY_COIN, value, 0);
  ShowStoredCoins();
}
