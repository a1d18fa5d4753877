// The player's coins as the level knows them: loaded when the gameplay scene starts and
// written back to the store on every pickup, on top of what the store holds then.
#pragma once
#include <string>

#include "game/economy/game_data_base.h"

class USERSTAT {
 public:
  // The key of the coin balance, kept in the saved data's key table.
  static inline const std::string& KEY_COIN = GameDataBase::coin_key;

  int coin = 0;

  int COIN() const { return coin; }
  void COIN(int value) { coin = value; }
  // coin = the stored coins + `value`; stores it under "coin" and redraws the HUD's counter.
  void Increament_Coin(int value);
};
