#include "engine/net/backoff.h"

#include <algorithm>
#include <cmath>

namespace engine::net {

std::chrono::milliseconds backoffDelay(const BackoffPolicy& policy, unsigned long long attempt, double random01) {
  const double minMs = std::max<double>(0, static_cast<double>(policy.delayMin.count()));
  const double maxMs = std::max<double>(minMs, static_cast<double>(policy.delayMax.count()));
  const double factor = std::clamp(policy.randomizationFactor, 0.0, 1.0);
  const double random = std::clamp(random01, 0.0, 1.0);

  // 2^31 times any sane delayMin is past any delayMax; beyond that the double would
  // only grow towards infinity, which is what broke the JavaScript original.
  const int exponent = static_cast<int>(std::min<unsigned long long>(attempt, 31));
  double ms = std::min(minMs * std::ldexp(1.0, exponent), maxMs * 2);
  if (factor > 0) {
    // As socket.io-client: the same random number picks the size and the sign of the spread.
    const double deviation = std::floor(random * factor * ms);
    ms = (static_cast<int>(std::floor(random * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
  }
  ms = std::clamp(ms, minMs * (1 - factor), maxMs);
  return std::chrono::milliseconds(static_cast<long long>(ms));
}

}  // namespace engine::net
