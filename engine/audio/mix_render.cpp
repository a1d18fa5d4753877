/*
 * Rebuilds the output from a mixer log in two passes. The events are first sorted by channel into
 * voices with a start, a stop and volume changes; each voice is then added into one interleaved
 * buffer, from which the clipped samples and the peak are read. The log must be in time order.
 */
#include "engine/audio/mix_render.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

// One voice on one channel: its clip from `start`, its volume from each change on.
struct Played {
  AudioClipPtr clip;
  bool loop = false;
  double start = 0, stop = 1e300;
  std::vector<std::pair<double, int>> volumes;
};

}  // namespace

MixReport RenderMix(const std::vector<MixEvent>& log, double from, double to) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS)
    throw AudioError("cannot render the mix: the output is not open as 16-bit samples");
  std::map<int, std::vector<Played>> byChannel;
  for (const MixEvent& e : log) {
    std::vector<Played>& on = byChannel[e.channel];
    if (e.kind == MixEvent::Kind::Start) {
      // A channel plays one sound at a time, so a new start ends the voice before it; min keeps an
      // earlier stop.
      if (!on.empty()) on.back().stop = std::min(on.back().stop, e.time);
      on.push_back({e.clip, e.loop, e.time, 1e300, {}});
    } else if (!on.empty()) {
      if (e.kind == MixEvent::Kind::Volume)
        on.back().volumes.push_back({e.time, e.volume});
      else
        on.back().stop = std::min(on.back().stop, e.time);
    }
  }
  const auto frames = static_cast<std::int64_t>(std::max(0.0, to - from) * rate);
  std::vector<std::int32_t> mix(static_cast<std::size_t>(frames * channels), 0);
  std::vector<bool> held(mix.size(), false);
  // Floor keeps a voice begun before `from` in step: 0.5 s earlier at 48000 Hz gives frame -24000,
  // so output frame 0 plays clip frame 24000.
  auto frameAt = [&](double t) { return static_cast<std::int64_t>(std::floor((t - from) * rate)); };
  for (const auto& [channel, voices] : byChannel)  // in channel order, as the mixer adds them
    for (const Played& p : voices) {
      // A clip shorter than one frame would make `length` zero and the modulo below divide by it.
      if (!p.clip || !p.clip->pcm16() || p.clip->pcm16Count() < std::size_t(channels)) continue;
      const std::int64_t length = static_cast<std::int64_t>(p.clip->pcm16Count()) / channels;
      const std::int64_t first = frameAt(p.start);
      // The 1e300 of a voice never stopped would not fit the integer frameAt returns.
      const std::int64_t stop = p.stop < 1e299 ? frameAt(p.stop) : frames;
      const std::int64_t last = p.loop ? stop : std::min(stop, first + length);
      std::size_t change = 0;
      // Silent until the first volume event; changes made before `from` are caught up on the first
      // frame.
      int volume = 0;
      for (std::int64_t f = std::max<std::int64_t>(first, 0); f < std::min(last, frames); ++f) {
        const double t = from + double(f) / rate;
        while (change < p.volumes.size() && p.volumes[change].first <= t) volume = p.volumes[change++].second;
        const std::int64_t at = (f - first) % length;
        for (int c = 0; c < channels; ++c) {
          const std::size_t i = static_cast<std::size_t>(f * channels + c);
          const std::int32_t sum = mix[i] + p.clip->pcm16()[at * channels + c] * volume / MIX_MAX_VOLUME;
          // Held after each addition, so order matters: 30000 + 10000 - 10000 ends at 22767, and
          // the sample stays marked as clipped.
          mix[i] = std::clamp(sum, -32768, 32767);
          if (sum > 32767 || sum < -32768) held[i] = true;
        }
      }
    }
  MixReport r;
  r.samples = static_cast<std::int64_t>(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    if (held[i]) ++r.clipped;
    r.peak = std::max(r.peak, std::abs(float(mix[i])) / 32768.0f);
  }
  return r;
}

}  // namespace engine
