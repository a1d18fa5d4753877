/*
 * Turns game events into sound on separate sources for effects, the car's engine and the music.
 * Crash and coin sounds arrive through the CarSounds hooks, filled during static initialization,
 * and quest chimes through subscriptions made in Awake. Effects are one-shots, while the engine
 * and the music each set their source's clip and loop it. One delayed call, held in engineLoop_,
 * links the engine start to its loop.
 */
#include "game/ui/audio_manager.h"

#include "engine/core/reflection.h"
#include "engine/tween/value_tweens.h"
#include "game/base/level_events.h"
#include "game/vehicle/car_sounds.h"

namespace {
// The car announces its crash and coin sounds; this player plays them.
[[maybe_unused]] const bool carSoundsHeard = (
    CarSounds::Crash = [] { AudioManager::INSTANCE()->Play_Va_Cham_Clip(); },
    CarSounds::Coin = [] { AudioManager::INSTANCE()->Play_Collect_Coin_Clip(); }, true);
}  // namespace

void AudioManager::Play_Mo_Xe_Clip() {
  PlayOneShot(Mo_Xe);
  // The pending loop is dropped before a new one is scheduled: with starts at 0 s and 0.4 s, the
  // call due at 1 s never fires and the loop begins at 1.4 s.
  engineLoop_.Kill();
  engineLoop_ = engine::tween::DOVirtual::DelayedCall(
      kEngineLoopDelay, [this] { Play_Xe_Chay_Clip(); }, true);
  // The callback captures a bare this, so the delayed call is tied to this object.
  engineLoop_.SetOwner(*this);
}

void AudioManager::Play_Xe_Chay_Clip() {
  engine::AudioSource* car = Audio_Source_Car.get();
  if (!car) return;
  // Clip and loop flag are set before Play, which starts whatever the source holds at that moment.
  car->clip = Xe_Chay_Clip;
  car->loop = true;
  car->Play();
}

void AudioManager::Play_Background_Music_GamePlay() {
  engine::AudioSource* music = Audio_Source_Background_Music.get();
  if (!music) return;
  // The source may have been switched off, so it is enabled before Play is asked of it.
  music->enabled(true);
  music->clip = clip_Background_Music_GamePlay;
  music->loop = true;
  music->Play();
}

void AudioManager::Awake() {
  // Both events play the same chime. The handlers capture this, so their subscriptions are kept as
  // members of the same object.
  questsHeard_ = SceneEvents::Subscribe<QuestDone>([this](const QuestDone&) { Play_Do_Dung_Vi_Tri_Clip(); });
  advancesHeard_ = SceneEvents::Subscribe<QuestAdvanced>([this](const QuestAdvanced&) { Play_Do_Dung_Vi_Tri_Clip(); });
}

// Scene data reaches fields and methods by these quoted names, so renaming a member must leave its
// string alone.
ENGINE_REFLECT(AudioManager) {
  type.Base<engine::Behaviour>();
  type.Field("Audio_Source_SFX", &AudioManager::Audio_Source_SFX)
      .Field("Audio_Source_Background_Music", &AudioManager::Audio_Source_Background_Music)
      .Field("Audio_Source_Car", &AudioManager::Audio_Source_Car)
      .Field("Do_Dung_Vi_Tri_Clip", &AudioManager::Do_Dung_Vi_Tri_Clip)
      .Field("Hoan_Thanh_Level_Clip", &AudioManager::Hoan_Thanh_Level_Clip)
      .Field("Nhan_Va_Giao_Clip", &AudioManager::Nhan_Va_Giao_Clip)
      .Field("Va_Cham_Clip", &AudioManager::Va_Cham_Clip)
      .Field("Mo_Xe", &AudioManager::Mo_Xe)
      .Field("Xe_Chay_Clip", &AudioManager::Xe_Chay_Clip)
      .Field("Collect_Coin_Clip", &AudioManager::Collect_Coin_Clip)
      .Field("clip_Background_Music_GamePlay", &AudioManager::clip_Background_Music_GamePlay)
      .Method("Play_Do_Dung_Vi_Tri_Clip", &AudioManager::Play_Do_Dung_Vi_Tri_Clip)
      .Method("Play_Hoan_Thanh_Level_Clip", &AudioManager::Play_Hoan_Thanh_Level_Clip)
      .Method("Play_Nhan_Va_Giao_Clip", &AudioManager::Play_Nhan_Va_Giao_Clip)
      .Method("Play_Va_Cham_Clip", &AudioManager::Play_Va_Cham_Clip)
      .Method("Play_Collect_Coin_Clip", &AudioManager::Play_Collect_Coin_Clip)
      .Method("Play_Mo_Xe_Clip", &AudioManager::Play_Mo_Xe_Clip)
      .Method("Play_Xe_Chay_Clip", &AudioManager::Play_Xe_Chay_Clip)
      .Method("Play_Background_Music_GamePlay", &AudioManager::Play_Background_Music_GamePlay)
      .Method("Enable_Audio_SFX", &AudioManager::Enable_Audio_SFX)
      .Method("Disable_Audio_SFX", &AudioManager::Disable_Audio_SFX)
      .Method("Enable_Audio_CAR", &AudioManager::Enable_Audio_CAR)
      .Method("Disable_Audio_CAR", &AudioManager::Disable_Audio_CAR)
      .Method("Enable_Audio_Background_Music", &AudioManager::Enable_Audio_Background_Music)
      .Method("Disable_Audio_Background_Music", &AudioManager::Disable_Audio_Background_Music);
}
