// The home screen's sound player: button, purchase and reward sounds and the home music.
// Sources and clips come from the scene; with no source or clip a call does nothing.
#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/base/singleton.h"

class AudioHome : public MyBasicSingleton<AudioHome> {
 public:
  engine::Ref<engine::AudioSource> _audioSource_SFX;         // one-shot effects
  engine::Ref<engine::AudioSource> _audioSource_Background;  // home music
  engine::AudioClipPtr clip_Button_Click;                    // an ordinary button press
  engine::AudioClipPtr clip_Button_Arrow_Choose_Car_Click;   // the car-choice arrows
  engine::AudioClipPtr clip_Buy_Car_Success;                 // a car bought
  engine::AudioClipPtr clip_Buy_Car_Fail;                    // a purchase refused
  engine::AudioClipPtr clip_Get_Reward;                      // a reward granted
  engine::AudioClipPtr clip_Background_Music_For_Scene_Home;

  void OnPlaySoundButtonClick() { PlayOneShot(clip_Button_Click); }
  void OnPlaySoundButtonArrowChooseCar() { PlayOneShot(clip_Button_Arrow_Choose_Car_Click); }
  void OnPlaySoundBuyCarSuccess() { PlayOneShot(clip_Buy_Car_Success); }
  void OnPlaySoundBuyCarFail() { PlayOneShot(clip_Buy_Car_Fail); }
  void OnPlaySoundGetReward() { PlayOneShot(clip_Get_Reward); }

  // Enables the music source and loops the home music on it from the start.
  void OnPlayBackgroundMusicHome();
  // Clears the music source's clip and disables it (the gameplay scene is about to open).
  void OnDisableBackgroundMusicHome();

 private:
  void PlayOneShot(const engine::AudioClipPtr& clip) {
    if (_audioSource_SFX && clip) _audioSource_SFX->PlayOneShot(clip);
  }
};
