/*
 * Holds the one sound output, its volumes and the play log in a single static State that every
 * Audio method reads or changes. Init closes an open output, loads the volume and mute settings,
 * then tries the real device; if that fails, or the null device was asked for, EnsureOpen opens
 * SDL's dummy driver. EnsureOpen returns at once when an output is open, so it can be called
 * before each use. Volumes and mute are only stored here, with no mixer call to apply them.
 */
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/settings.h"

namespace engine {
namespace {

constexpr std::size_t kMaxRecords = 4096;
constexpr int kChannels = 32;

[[maybe_unused]] const bool audioDeclared =
    Settings::Declare("audio.music_volume", "1", "Music volume, 0 to 1", Settings::Type::Number) &&
    Settings::Declare("audio.effects_volume", "1", "Sound effects volume, 0 to 1", Settings::Type::Number) &&
    Settings::Declare("audio.mute", "false", "Silences all sound", Settings::Type::Bool);

struct State {
  bool open = false;
  bool null = true;
  float master = 1;
  bool muted = false;
  std::map<std::string, float> groups{{"music", 1.0f}, {"effects", 1.0f}};
  std::vector<PlayRecord> played;
};

State& state() {
  static State s;
  return s;
}

// Exists for its initializer, which registers the hook at static initialization. A runtime reset
// empties the play log but leaves the device, volumes and mute as they were.
const bool resets = [] {
  Runtime::OnReset([] { state().played.clear(); });
  return true;
}();

// A null driver leaves the choice to SDL. On failure whatever was started is shut down again, so a
// second call can try another driver.
bool OpenWith(const char* driver) {
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  return true;
}

std::string Group(const std::string& g) { return g == "music" ? g : "effects"; }

// A volume setting: a number from 0 to 1, or an error naming the key and the value.
float VolumeSetting(const std::string& key) {
  const float v = Settings::GetFloat(key);
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(v >= 0 && v <= 1))
    throw SettingsError(Settings::Describe(key) + ": expected a volume from 0 to 1, got \"" + Settings::GetString(key) +
                        "\"");
  return v;
}

}  // namespace

void Audio::Init(AudioDevice device) {
  // Closing comes first, so if a setting below throws, the output stays closed until the next Init
  // or EnsureOpen.
  Shutdown();
  State& s = state();
  s.groups["music"] = VolumeSetting("audio.music_volume");
  s.groups["effects"] = VolumeSetting("audio.effects_volume");
  s.muted = Settings::GetBool("audio.mute");
  if (device == AudioDevice::Default) {
    if (OpenWith(nullptr)) {
      s.open = true;
      s.null = false;
      return;
    }
    Log::Warning(std::string("No sound device (") + SDL_GetError() + "); sound is off");
  }
  EnsureOpen();
}

void Audio::EnsureOpen() {
  State& s = state();
  if (s.open) return;
  // The null device: SDL's dummy output decodes and mixes but plays nothing.
  if (!OpenWith("dummy")) throw AudioError(std::string("cannot open the null audio device: ") + SDL_GetError());
  s.open = true;
  s.null = true;
}

void Audio::Shutdown() {
  State& s = state();
  if (!s.open) return;
  AudioClip::DropKept();  // decoded for this output's format
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
}

bool Audio::isNull() { return state().null; }

float Audio::masterVolume() { return state().master; }
void Audio::masterVolume(float v) { state().master = std::clamp(v, 0.0f, 1.0f); }
// Group() yields only the two names present from the start, so indexing the map never adds an
// entry.
float Audio::groupVolume(const std::string& g) { return state().groups[Group(g)]; }
void Audio::groupVolume(const std::string& g, float v) { state().groups[Group(g)] = std::clamp(v, 0.0f, 1.0f); }
bool Audio::mute() { return state().muted; }
void Audio::mute(bool on) { state().muted = on; }

const std::vector<PlayRecord>& Audio::played() { return state().played; }
void Audio::ClearPlayed() { state().played.clear(); }

void Audio::Record(PlayRecord r) {
  auto& p = state().played;
  // At 4096 records the oldest 2048 go at once, leaving 2049 after the push; dropping one at a
  // time would shift the whole vector on every record.
  if (p.size() >= kMaxRecords) p.erase(p.begin(), p.begin() + kMaxRecords / 2);
  p.push_back(std::move(r));
}

}  // namespace engine
