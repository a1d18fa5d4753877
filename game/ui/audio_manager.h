// The gameplay scene's sound player. The quest, level, crash and coin sounds are here;
// the engine and music sounds join it with the city.
#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/session/singleton.h"

class AudioManager : public BasicSingleton<AudioManager> {
 public:
  engine::Ref<engine::AudioSource> Audio_Source_SFX;
  engine::AudioClipPtr Do_Dung_Vi_Tri_Clip;    // a quest goal reached, a quest advanced
  engine::AudioClipPtr Hoan_Thanh_Level_Clip;  // level won
  engine::AudioClipPtr Nhan_Va_Giao_Clip;      // a quest dialog's hand-over button
  engine::AudioClipPtr Va_Cham_Clip;           // the car hits something solid
  engine::AudioClipPtr Collect_Coin_Clip;      // a coin picked up

  void Play_Do_Dung_Vi_Tri_Clip() { PlayOneShot(Do_Dung_Vi_Tri_Clip); }
  void Play_Hoan_Thanh_Level_Clip() { PlayOneShot(Hoan_Thanh_Level_Clip); }
  void Play_Nhan_Va_Giao_Clip() { PlayOneShot(Nhan_Va_Giao_Clip); }
  void Play_Va_Cham_Clip() { PlayOneShot(Va_Cham_Clip); }
  void Play_Collect_Coin_Clip() { PlayOneShot(Collect_Coin_Clip); }

 private:
  // Once on the effects source, over whatever plays; nothing without a source or clip.
  void PlayOneShot(const engine::AudioClipPtr& clip) {
    if (Audio_Source_SFX && clip) Audio_Source_SFX->PlayOneShot(clip);
  }
};
