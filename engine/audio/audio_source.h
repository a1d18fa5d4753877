// A sound player on an object: its clip, looping or not, at a volume, and one-shots that
// overlap whatever plays. A disabled source, or one on an inactive object, plays nothing:
// Play and PlayOneShot do nothing then, and disabling a source stops its sounds.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource final : public Behaviour {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1;         // 0..1
  bool playOnAwake = true;  // plays `clip` each time the source is enabled
  bool mute = false;
  std::string mixerGroup;  // "music" or "effects" (empty: effects)

  // Plays `clip` from the start, replacing what Play started before.
  void Play();
  // Stops every sound of this source.
  void Stop();
  // Plays `clip` once over whatever plays; volume × volumeScale.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
  // Whether any sound of this source still plays.
  bool isPlaying() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Voice {
    int channel = -1;
    AudioClipPtr clip;
    double start = 0;
    bool loop = false;
    float scale = 1;
  };
  bool StartVoice(Voice& v, const AudioClipPtr& c, bool looping, float scale, bool oneShot);
  static void Halt(const Voice& v);
  float Effective(float scale) const;
  Voice main_;
  std::vector<Voice> oneShots_;
};

}  // namespace engine
