// Renders a mixer log into the samples the output would have played, the way the mixer
// adds them (each channel's 16-bit samples times its volume / 128, added in channel order
// and held at full scale), and counts the samples held there: clipped.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/mixer.h"

namespace engine {

struct MixReport {
  std::int64_t samples = 0;  // rendered, both channels counted
  std::int64_t clipped = 0;  // held at full scale
  float peak = 0;            // the largest, 0 to 1 of full scale
};

// From `from` to `to` seconds (Time::realtimeSinceStartup()) of `log`, at the output's rate.
// Throws AudioError when the output is not 16-bit or not open.
MixReport RenderMix(const std::vector<MixEvent>& log, double from, double to);

}  // namespace engine
