// The voices sounding now and the limiter over their sum. Every voice's level (its
// source's volume, scale, group and master) is multiplied by one gain, so that the
// voices' peaks added together stay under kCeiling of full scale: however many sounds
// stack up, the mix never clips. The gain drops at once when a voice starts (before it is
// heard) and comes back at kRelease a second as voices end. Engine-internal: the audio
// sources call it; tests and benchmarks read the gain and the log.
#pragma once
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// One change on a mixer channel: a voice started on it (its clip), its mixer volume set
// (0 to 128), or the voice let go.
struct MixEvent {
  enum class Kind { Start, Volume, Stop };
  Kind kind = Kind::Start;
  double time = 0;  // Time::realtimeSinceStartup()
  int channel = -1;
  AudioClipPtr clip;  // with Start
  bool loop = false;  // with Start
  int volume = 0;     // with Volume
};

class Mixer {
 public:
  static constexpr float kCeiling = 0.9f;  // the headroom: about 1 dB under full scale
  static constexpr float kRelease = 1.5f;  // gain won back per second

  // A voice started on `channel` at `level` (0 to 1); it lasts its clip's length unless it loops.
  static void Start(int channel, const AudioClipPtr& clip, float level, bool loop);
  // Its level changed (a volume setting, a mute).
  static void Level(int channel, const AudioClipPtr& clip, float level);
  // It was stopped.
  static void Stop(int channel, const AudioClipPtr& clip);
  static float gain();

  // Keeps a log of what the channels play, for rendering the mix (off by default; turning
  // it on clears it).
  static void Record(bool on);
  static const std::vector<MixEvent>& log();
};

}  // namespace engine
