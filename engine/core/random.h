// Random numbers for the game: integers in [min, max) and floats in [min, max].
#pragma once
#include <cstdint>

namespace engine {

class Random {
 public:
  // An integer in [min, max), the upper end excluded; min when max <= min.
  static int Range(int min, int max);
  // A float in [min, max], both ends included.
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static void InitState(std::uint32_t seed);
};

}  // namespace engine
