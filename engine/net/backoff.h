#pragma once
// The reconnection delay of the Socket.IO client: delayMin * 2^attempt, spread by the
// randomisation factor, capped at delayMax. Pure, so it can be tested with fixed randoms.
#include <chrono>

namespace engine::net {

struct BackoffPolicy {
  std::chrono::milliseconds delayMin{1000};  // first delay
  std::chrono::milliseconds delayMax{5000};  // no delay is longer
  double randomizationFactor = 0.5;          // 0..1: the share of the delay that is random
};

// attempt counts from 0 (the first retry). random01 is uniform in [0, 1).
// The exponent is capped, so any attempt count gives a finite delay in
// [delayMin * (1 - factor), delayMax] (never 0 unless delayMin is 0).
std::chrono::milliseconds backoffDelay(const BackoffPolicy& policy, unsigned long long attempt, double random01);

}  // namespace engine::net
