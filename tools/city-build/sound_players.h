// The scenes' sound players and their sources, with the clips of assets/sounds: the
// gameplay scene's AudioManager is built with the level driver; AudioHome plays the
// button, refused-purchase and reward sounds of the home screen and of the overlay's
// daily reward and wheel, so every scene that shows the overlay carries one.
#pragma once
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "game/ui/audio_home.h"
#include "game/ui/audio_manager.h"

namespace city_build {

// A source on a new child of `parent`, silent until played, in the mixer `group`.
engine::AudioSource& SoundSource(engine::Transform& parent, const std::string& name, const std::string& group,
                                 float volume);
// assets/sounds/NAME.wav.
engine::AudioClipPtr SoundClip(const std::string& name);
// The gameplay sound player under `world`, its effects, music and engine sources and the
// clips; nothing wired to buttons or events.
AudioManager& BuildAudioManager(engine::Transform& world);
// AudioHome under `world` with its effects source and clips; with `music`, also the
// looping home music and its source (the home screen), else none (the gameplay scene).
AudioHome& BuildAudioHome(engine::Transform& world, bool music);

}  // namespace city_build
