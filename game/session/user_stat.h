// The player's coins as the level knows them: loaded when the gameplay scene starts and
// written back to the store on every pickup, on top of what the store holds then.
#pragma once
#include <string>

class USERSTAT {
 public:
  static inline const std::string KEY_COIN = "coin";

  int coin = 0;

  int COIN() const { return coin; }
  void COIN(int value) { coin = value; }
  // coin = the stored coins + `value`; stores it under "coin" and redraws the HUD's counter.
  void Increament_Coin(int value);
};
