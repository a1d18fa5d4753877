#include "engine/audio/mixer.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct MixVoice {
  AudioClipPtr clip;
  float level = 0;
  double end = 0;  // when a one-shot's clip runs out
  bool loop = false;
  int applied = -1;  // the mixer volume set on its channel
};

struct MixState {
  std::map<int, MixVoice> voices;  // by channel
  float gain = 1;
  bool recording = false;
  std::vector<MixEvent> log;
};

MixState& mix() {
  static MixState s;
  return s;
}

float Demand() {
  float sum = 0;
  for (const auto& [channel, v] : mix().voices) sum += v.level * (v.clip ? v.clip->peak() : 1.0f);
  return sum;
}

float Wanted() {
  const float demand = Demand();
  return demand > Mixer::kCeiling ? Mixer::kCeiling / demand : 1.0f;
}

void Note(MixEvent::Kind kind, int channel, const AudioClipPtr& clip = nullptr, int volume = 0, bool loop = false) {
  MixState& s = mix();
  if (s.recording) s.log.push_back({kind, Time::realtimeSinceStartup(), channel, clip, loop, volume});
}

// Each channel at its level times the gain, rounded down so that the sum stays under.
void Apply() {
  MixState& s = mix();
  for (auto& [channel, v] : s.voices) {
    const int volume = std::clamp(int(std::floor(v.level * s.gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
    if (volume == v.applied) continue;
    Mix_Volume(channel, volume);
    v.applied = volume;
    Note(MixEvent::Kind::Volume, channel, nullptr, volume);
  }
}

// Once a frame: voices that ended go, and the gain comes back toward what the rest allow.
void Release() {
  MixState& s = mix();
  const double now = Time::realtimeSinceStartup();
  for (auto it = s.voices.begin(); it != s.voices.end();) {
    const bool over = !it->second.loop && now >= it->second.end;
    if (over) Note(MixEvent::Kind::Stop, it->first);
    it = over ? s.voices.erase(it) : std::next(it);
  }
  const float wanted = Wanted();
  s.gain = wanted < s.gain ? wanted : std::min(wanted, s.gain + Mixer::kRelease * Time::unscaledDeltaTime());
  Apply();
}

const bool mixerInstalled = [] {
  Runtime::AddSystem(Stage::LateUpdate, "audio mixer", Release);
  Runtime::OnReset([] {
    MixState& s = mix();
    s.voices.clear();
    s.gain = 1;
    s.log.clear();
  });
  return true;
}();

}  // namespace

void Mixer::Start(int channel, const AudioClipPtr& clip, float level, bool loop) {
  if (channel < 0 || !clip) return;
  MixState& s = mix();
  Note(MixEvent::Kind::Start, channel, clip, 0, loop);  // its volume follows
  MixVoice& v = s.voices[channel];
  v = {clip, std::max(0.0f, level), Time::realtimeSinceStartup() + clip->length(), loop, -1};
  // The attack: the gain drops before the new voice is heard.
  s.gain = std::min(s.gain, Wanted());
  Apply();
}

void Mixer::Level(int channel, const AudioClipPtr& clip, float level) {
  MixState& s = mix();
  auto it = s.voices.find(channel);
  if (it == s.voices.end() || it->second.clip != clip) return;
  it->second.level = std::max(0.0f, level);
  s.gain = std::min(s.gain, Wanted());
  Apply();
}

void Mixer::Stop(int channel, const AudioClipPtr& clip) {
  MixState& s = mix();
  auto it = s.voices.find(channel);
  if (it == s.voices.end() || it->second.clip != clip) return;
  s.voices.erase(it);
  Note(MixEvent::Kind::Stop, channel);
}

float Mixer::gain() { return mix().gain; }

void Mixer::Record(bool on) {
  mix().recording = on;
  mix().log.clear();
}

const std::vector<MixEvent>& Mixer::log() { return mix().log; }

}  // namespace engine
