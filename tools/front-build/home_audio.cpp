// The home screen's sound player: one source for one-shots, one for the looping music,
// and the clips of assets/sounds. UIHome starts the music when the screen starts.
#include "tools/front-build/front_scenes.h"  // first: the description's Look before the builder's

#include <string>

#include "engine/audio/audio_source.h"
#include "game/ui/audio_home.h"
#include "tools/city-build/city_models.h"

namespace front_build {

namespace {
engine::AudioSource& Source(engine::Transform& parent, const std::string& name, const std::string& group,
                            float volume) {
  auto& source = city_build::Make(parent, name).AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.mixerGroup = group;
  source.volume = volume;
  return source;
}

engine::AudioClipPtr Clip(const std::string& name) { return engine::AudioClip::Load("sounds/" + name + ".wav"); }
}  // namespace

void BuildHomeAudio(engine::Transform& world) {
  engine::GameObject& go = city_build::Make(world, "AudioHome");
  auto& audio = go.AddComponent<AudioHome>();
  audio._audioSource_SFX = engine::Ref<engine::AudioSource>(&Source(go.transform(), "SFX", "effects", 1));
  engine::AudioSource& music = Source(go.transform(), "Background_Music", "music", 0.6f);
  music.loop = true;
  audio._audioSource_Background = engine::Ref<engine::AudioSource>(&music);
  audio.clip_Button_Click = Clip("button_click");
  audio.clip_Button_Arrow_Choose_Car_Click = Clip("arrow_click");
  audio.clip_Buy_Car_Success = Clip("buy_success");
  audio.clip_Buy_Car_Fail = Clip("buy_fail");
  audio.clip_Get_Reward = Clip("reward");
  audio.clip_Background_Music_For_Scene_Home = Clip("music_home");
}

}  // namespace front_build
