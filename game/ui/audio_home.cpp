/*
 * Starts and stops the looping home music and registers the player's sources, clips and methods by
 * name. The two music methods are a pair on one source: stopping leaves it disabled and without a
 * clip, so starting has to restore both.
 */
#include "game/ui/audio_home.h"

#include "engine/core/reflection.h"

void AudioHome::OnPlayBackgroundMusicHome() {
  engine::AudioSource* music = _audioSource_Background.get();
  if (!music) return;
  // Enabled before Play, because an earlier stop leaves the source disabled.
  music->enabled(true);
  music->clip = clip_Background_Music_For_Scene_Home;
  music->loop = true;
  music->Play();
}

void AudioHome::OnDisableBackgroundMusicHome() {
  engine::AudioSource* music = _audioSource_Background.get();
  if (!music) return;
  // With the clip cleared, enabling the source by itself has no music to play.
  music->clip = nullptr;
  music->enabled(false);
}

// The quoted names stand apart from the C++ identifiers, so renaming a member must leave its
// string alone.
ENGINE_REFLECT(AudioHome) {
  type.Base<engine::Behaviour>();
  type.Field("_audioSource_SFX", &AudioHome::_audioSource_SFX)
      .Field("_audioSource_Background", &AudioHome::_audioSource_Background)
      .Field("clip_Button_Click", &AudioHome::clip_Button_Click)
      .Field("clip_Button_Arrow_Choose_Car_Click", &AudioHome::clip_Button_Arrow_Choose_Car_Click)
      .Field("clip_Buy_Car_Success", &AudioHome::clip_Buy_Car_Success)
      .Field("clip_Buy_Car_Fail", &AudioHome::clip_Buy_Car_Fail)
      .Field("clip_Get_Reward", &AudioHome::clip_Get_Reward)
      .Field("clip_Background_Music_For_Scene_Home", &AudioHome::clip_Background_Music_For_Scene_Home)
      .Method("OnPlaySoundButtonClick", &AudioHome::OnPlaySoundButtonClick)
      .Method("OnPlaySoundButtonArrowChooseCar", &AudioHome::OnPlaySoundButtonArrowChooseCar)
      .Method("OnPlaySoundBuyCarSuccess", &AudioHome::OnPlaySoundBuyCarSuccess)
      .Method("OnPlaySoundBuyCarFail", &AudioHome::OnPlaySoundBuyCarFail)
      .Method("OnPlaySoundGetReward", &AudioHome::OnPlaySoundGetReward)
      .Method("OnPlayBackgroundMusicHome", &AudioHome::OnPlayBackgroundMusicHome)
      .Method("OnDisableBackgroundMusicHome", &AudioHome::OnDisableBackgroundMusicHome);
}
