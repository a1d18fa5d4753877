// The audio output: the sound device, or a null device that plays nothing, and the log
// of what was played, so that tests can check what would have been heard. With no call
// to Init, the null device is used.
//
// Volumes multiply: the source's volume (× a one-shot's scale), its group's volume
// ("music" or "effects", a source's mixerGroup; other names count as effects) and the
// master volume. Settings: audio.music_volume, audio.effects_volume, audio.mute.
#pragma once
#include <string>
#include <vector>

namespace engine {

enum class AudioDevice { Null, Default };

struct PlayRecord {
  std::string clip;    // clip name
  std::string source;  // name of the source's object
  double time = 0;     // Time::realtimeSinceStartup() when it started
  float volume = 1;    // the effective volume it started with
  bool oneShot = false;
  bool loop = false;
};

class Audio {
 public:
  // Opens the output. Default falls back to the null device, with a warning in the log,
  // when there is no sound device. Reading the settings may throw SettingsError.
  static void Init(AudioDevice device);
  static void Shutdown();
  static bool isNull();

  static float masterVolume();
  static void masterVolume(float volume);  // 0..1
  static float groupVolume(const std::string& group);
  static void groupVolume(const std::string& group, float volume);
  static bool mute();
  static void mute(bool on);

  // Everything started since start or the last ClearPlayed (the oldest are dropped past
  // a few thousand).
  static const std::vector<PlayRecord>& played();
  static void ClearPlayed();

  // ---- engine-internal ------------------------------------------------------------------
  // Opens the output if needed (the null device when Init was not called).
  static void EnsureOpen();
  static void Record(PlayRecord record);
};

}  // namespace engine
