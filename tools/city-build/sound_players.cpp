/*
 * Builds the scenes' sound players as small object trees: a player component on one object, with a
 * child object for each of its audio sources. Both builders get their sources from SoundSource and
 * their clips from SoundClip, then store them in the player's public fields. Nothing is played
 * here.
 */
#include "tools/city-build/sound_players.h"

#include "tools/city-build/city_models.h"

namespace city_build {

engine::AudioSource& SoundSource(engine::Transform& parent, const std::string& name, const std::string& group,
                                 float volume) {
  auto& source = Make(parent, name).AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.mixerGroup = group;
  source.volume = volume;
  return source;
}

// `name` carries no folder or extension: "coin" loads sounds/coin.wav. An engine::AudioError from
// the load is not caught here, so it ends the build of the whole player.
engine::AudioClipPtr SoundClip(const std::string& name) { return engine::AudioClip::Load("sounds/" + name + ".wav"); }

AudioManager& BuildAudioManager(engine::Transform& world) {
  engine::GameObject& go = Make(world, "AudioManager");
  auto& audio = go.AddComponent<AudioManager>();
  audio.Audio_Source_SFX =
      engine::Ref<engine::AudioSource>(&SoundSource(go.transform(), "Audio_Source_SFX", "effects", 1));
  audio.Audio_Source_Background_Music =
      engine::Ref<engine::AudioSource>(&SoundSource(go.transform(), "Audio_Source_Background_Music", "music", 0.6f));
  // Shares the "effects" group with the one-shots but has its own source, so its volume of 0.35
  // leaves theirs at 1.
  audio.Audio_Source_Car =
      engine::Ref<engine::AudioSource>(&SoundSource(go.transform(), "Audio_Source_Car", "effects", 0.35f));
  audio.Do_Dung_Vi_Tri_Clip = SoundClip("quest_chime");
  audio.Hoan_Thanh_Level_Clip = SoundClip("level_complete");
  audio.Nhan_Va_Giao_Clip = SoundClip("hand_over");
  audio.Va_Cham_Clip = SoundClip("crash");
  audio.Mo_Xe = SoundClip("engine_start");
  audio.Xe_Chay_Clip = SoundClip("engine_loop");
  audio.Collect_Coin_Clip = SoundClip("coin");
  audio.clip_Background_Music_GamePlay = SoundClip("music_gameplay");
  return audio;
}

AudioHome& BuildAudioHome(engine::Transform& world, bool music) {
  engine::GameObject& go = Make(world, "AudioHome");
  auto& audio = go.AddComponent<AudioHome>();
  audio._audioSource_SFX = engine::Ref<engine::AudioSource>(&SoundSource(go.transform(), "SFX", "effects", 1));
  audio.clip_Button_Click = SoundClip("button_click");
  audio.clip_Button_Arrow_Choose_Car_Click = SoundClip("arrow_click");
  audio.clip_Buy_Car_Success = SoundClip("buy_success");
  audio.clip_Buy_Car_Fail = SoundClip("buy_fail");
  audio.clip_Get_Reward = SoundClip("reward");
  // Without music, the background source and its clip keep their default values, so code using
  // them must allow for that.
  if (music) {
    engine::AudioSource& background = SoundSource(go.transform(), "Background_Music", "music", 0.6f);
    // SoundSource doesn't set looping, so it is turned on here for this source alone.
    background.loop = true;
    audio._audioSource_Background = engine::Ref<engine::AudioSource>(&background);
    audio.clip_Background_Music_For_Scene_Home = SoundClip("music_home");
  }
  return audio;
}

}  // namespace city_build
