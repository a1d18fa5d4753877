/*
 * Starts clips on SDL_mixer channels, keeping one replaceable main voice and a list of overlapping
 * one-shots. StartVoice begins both kinds and hands the channel to Mixer, whose limiter sets the
 * real volume. Channels are reused after a sound ends, so a stored number must pass Owns before it
 * is halted or its level changed.
 */
#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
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

// The channel still plays this clip (it may have been handed to another sound since).
bool Owns(int channel, const AudioClipPtr& clip) {
  // Mix_GetChunk can still return the last chunk after a channel has finished, so Mix_Playing is
  // needed too.
  return channel >= 0 && clip && Mix_Playing(channel) && Mix_GetChunk(channel) == clip->samples();
}

}  // namespace

void AudioSource::Halt(const Voice& v) {
  if (!Owns(v.channel, v.clip)) return;
  Mix_HaltChannel(v.channel);
  Mixer::Stop(v.channel, v.clip);
}

float AudioSource::Effective(float scale) const {
  if (mute || Audio::mute()) return 0;
  // Only the source's own volume is clamped. Volume 0.5, scale 0.5, group 1 and master 0.8 give
  // 0.2, before the limiter's gain.
  return std::clamp(volume, 0.0f, 1.0f) * scale * Audio::groupVolume(mixerGroup) * Audio::masterVolume();
}

bool AudioSource::StartVoice(Voice& v, const AudioClipPtr& c, bool looping, float scale, bool oneShot) {
  if (!c || !isActiveAndEnabled()) return false;
  Audio::EnsureOpen();
  const float level = Effective(scale);
  // The first -1 asks for any free channel; with none free the result is -1, which Owns and
  // Mixer::Start both turn away.
  v = {Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(c->samples()), looping ? -1 : 0), c, Time::realtimeSinceStartup(),
       looping, scale};
  Mixer::Start(v.channel, c, level, looping);
  Audio::Record({c->name(), gameObject().name(), v.start, level, oneShot, looping});
  return true;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  Halt(main_);
  // Cleared first, so that if StartVoice refuses a null clip, isPlaying does not go on reporting
  // the old voice.
  main_ = {};
  StartVoice(main_, clip, loop, 1, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  Voice v;
  if (StartVoice(v, oneShot, false, volumeScale, true)) oneShots_.push_back(std::move(v));
}

void AudioSource::Stop() {
  Halt(main_);
  for (Voice& v : oneShots_) Halt(v);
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
  // One-shots never loop, so the clock alone decides: a 2 second clip started at 10 goes at 12.
  std::erase_if(oneShots_, [now](const Voice& v) { return now >= v.start + v.clip->length(); });
  // Volume changes reach the sounds already playing.
  if (Owns(main_.channel, main_.clip)) Mixer::Level(main_.channel, main_.clip, Effective(main_.scale));
  for (Voice& v : oneShots_)
    if (Owns(v.channel, v.clip)) Mixer::Level(v.channel, v.clip, Effective(v.scale));
}

}  // namespace engine
