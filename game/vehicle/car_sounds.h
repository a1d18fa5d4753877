// The car's two sounds, announced here so that the vehicle code needs no sound player:
// the gameplay scene's sound player, which sits above the vehicle, sets both when the
// program starts. Empty: no sound.
#pragma once

struct CarSounds {
  static inline void (*Crash)() = nullptr;  // any solid hit, shield or not
  static inline void (*Coin)() = nullptr;   // a coin picked up
};
