/*
 * Plays clips on mixer channels and follows them by the engine's clock. Play keeps one main voice
 * and PlayOneShot adds to a list; both go through StartVoice, which picks a channel, sets its
 * volume and logs the start. The mixer may reuse a channel once its sound ends, so every later
 * halt or volume change first asks Owns. Update drops finished one-shots and passes on volume
 * changes.
 */
#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

ENGINE_REFLECT(AudioSource) {
  type.Base<Behaviour>();
  type.Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("mixerGroup", &AudioSource::mixerGroup)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

namespace {

// Rounds to the nearest mixer step of 0 to 128: 0.6 gives 76.8 + 0.5, cut to 77. The clamp also
// caps levels pushed above 1 by a one-shot's scale.
int ToMixer(float v) { return std::clamp(int(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME); }

// The channel still plays this clip (it may have been handed to another sound since).
bool Owns(int channel, const AudioClipPtr& clip) {
  return channel >= 0 && clip && Mix_Playing(channel) && Mix_GetChunk(channel) == clip->samples();
}

}  // namespace

float AudioSource::Effective(float scale) const {
  if (mute || Audio::mute()) return 0;
  // For example, volume 0.5, scale 1, group 0.8 and master 0.5 give 0.2.
  return std::clamp(volume, 0.0f, 1.0f) * scale * Audio::groupVolume(mixerGroup) * Audio::masterVolume();
}

bool AudioSource::StartVoice(Voice& v, const AudioClipPtr& c, bool looping, float scale, bool oneShot) {
  if (!c || !isActiveAndEnabled()) return false;
  Audio::EnsureOpen();
  const float level = Effective(scale);
  // Channel -1 asks for any free channel. When none is free the result is -1: the voice is still
  // timed and logged, but Owns is false for it, so no mixer call touches it.
  v = {Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(c->samples()), looping ? -1 : 0), c, Time::realtimeSinceStartup(),
       looping, scale};
  if (v.channel >= 0) Mix_Volume(v.channel, ToMixer(level));
  Audio::Record({c->name(), gameObject().name(), v.start, level, oneShot, looping});
  return true;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  if (Owns(main_.channel, main_.clip)) Mix_HaltChannel(main_.channel);
  // Cleared before starting, so with a null clip Play just ends the earlier sound and leaves no
  // main voice.
  main_ = {};
  StartVoice(main_, clip, loop, 1, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  Voice v;
  if (StartVoice(v, oneShot, false, volumeScale, true)) oneShots_.push_back(std::move(v));
}

void AudioSource::Stop() {
  if (Owns(main_.channel, main_.clip)) Mix_HaltChannel(main_.channel);
  for (Voice& v : oneShots_)
    if (Owns(v.channel, v.clip)) Mix_HaltChannel(v.channel);
  main_ = {};
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  // Counted on the engine's clock, so that it reads the same with the null device and
  // under a manual clock.
  const double now = Time::realtimeSinceStartup();
  auto plays = [now](const Voice& v) { return v.clip && (v.loop || now < v.start + v.clip->length()); };
  return plays(main_) || std::any_of(oneShots_.begin(), oneShots_.end(), plays);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
  const double now = Time::realtimeSinceStartup();
  // One-shots never loop, and StartVoice refuses a null clip, so each one has a length and an end
  // time.
  std::erase_if(oneShots_, [now](const Voice& v) { return now >= v.start + v.clip->length(); });
  // Volume changes reach the sounds already playing.
  if (Owns(main_.channel, main_.clip)) Mix_Volume(main_.channel, ToMixer(Effective(main_.scale)));
  for (Voice& v : oneShots_)
    if (Owns(v.channel, v.clip)) Mix_Volume(v.channel, ToMixer(Effective(v.scale)));
}

}  // namespace engine
