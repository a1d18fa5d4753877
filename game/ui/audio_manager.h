// The gameplay scene's sound player: quest, level, hand-over, crash and coin one-shots on
// the effects source, the engine (a start, then a loop) on the car's source, and the
// gameplay music. Sources and clips come from the scene; a missing one makes its call
// do nothing.
#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/base/scene_events.h"
#include "game/base/singleton.h"

class AudioManager : public BasicSingleton<AudioManager> {
 public:
  // Real seconds from the engine start to the engine loop.
  static constexpr float kEngineLoopDelay = 1;

  engine::Ref<engine::AudioSource> Audio_Source_SFX;
  engine::Ref<engine::AudioSource> Audio_Source_Background_Music;
  engine::Ref<engine::AudioSource> Audio_Source_Car;
  engine::AudioClipPtr Do_Dung_Vi_Tri_Clip;    // a quest goal reached, a quest advanced
  engine::AudioClipPtr Hoan_Thanh_Level_Clip;  // level won
  engine::AudioClipPtr Nhan_Va_Giao_Clip;      // a quest dialog's hand-over button
  engine::AudioClipPtr Va_Cham_Clip;           // the car hits something solid
  engine::AudioClipPtr Mo_Xe;                  // engine start
  engine::AudioClipPtr Xe_Chay_Clip;           // engine running, looped
  engine::AudioClipPtr Collect_Coin_Clip;      // a coin picked up
  engine::AudioClipPtr clip_Background_Music_GamePlay;

  void Play_Do_Dung_Vi_Tri_Clip() { PlayOneShot(Do_Dung_Vi_Tri_Clip); }
  void Play_Hoan_Thanh_Level_Clip() { PlayOneShot(Hoan_Thanh_Level_Clip); }
  void Play_Nhan_Va_Giao_Clip() { PlayOneShot(Nhan_Va_Giao_Clip); }
  void Play_Va_Cham_Clip() { PlayOneShot(Va_Cham_Clip); }
  void Play_Collect_Coin_Clip() { PlayOneShot(Collect_Coin_Clip); }

  // The engine start once, then the engine loop kEngineLoopDelay real seconds later. A
  // second start before the loop begins replaces the first: one loop follows.
  void Play_Mo_Xe_Clip();
  // The engine source loops the running engine from the start.
  void Play_Xe_Chay_Clip();
  // Enables the music source and loops the gameplay music on it from the start.
  void Play_Background_Music_GamePlay();

  void Enable_Audio_SFX() { Switch(Audio_Source_SFX, true); }
  void Disable_Audio_SFX() { Switch(Audio_Source_SFX, false); }
  void Enable_Audio_CAR() { Switch(Audio_Source_Car, true); }
  void Disable_Audio_CAR() { Switch(Audio_Source_Car, false); }
  // Kept for the scene's bindings; the music is switched by its own source.
  void Enable_Audio_Background_Music() {}
  void Disable_Audio_Background_Music() {}

 protected:
  // Listens for a quest completed and the sequence moving on, whose chime it plays.
  void Awake() override;

 private:
  SceneEvents::Subscription questsHeard_, advancesHeard_;
  // Once on the effects source, over whatever plays; nothing without a source or clip.
  void PlayOneShot(const engine::AudioClipPtr& clip) {
    if (Audio_Source_SFX && clip) Audio_Source_SFX->PlayOneShot(clip);
  }
  static void Switch(const engine::Ref<engine::AudioSource>& source, bool on) {
    if (source) source->enabled(on);
  }
  engine::tween::Tween engineLoop_;
};
