/*
 * Draws from one Mersenne Twister shared by every call, seeded by random_device at first use;
 * InitState reseeds it, so equal seeds and calls repeat the sequence.
 */
#include "engine/core/random.h"

#include <random>

#include "engine/core/runtime.h"

namespace engine {

namespace {
std::mt19937& generator() {
  static std::mt19937 g(std::random_device{}());
  return g;
}
}  // namespace

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // uniform_int_distribution includes both ends: Range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(generator());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  const float t = std::uniform_real_distribution<float>(0.0f, 1.0f)(generator());
  return std::min(max, min + (max - min) * t);
}

float Random::value() { return Range(0.0f, 1.0f); }

void Random::InitState(std::uint32_t seed) { generator().seed(seed); }

}  // namespace engine
