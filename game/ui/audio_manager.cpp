#include "game/ui/audio_manager.h"

#include "engine/core/reflection.h"

ENGINE_REFLECT(AudioManager) {
  type.Base<engine::Behaviour>();
  type.Field("Audio_Source_SFX", &AudioManager::Audio_Source_SFX)
      .Field("Do_Dung_Vi_Tri_Clip", &AudioManager::Do_Dung_Vi_Tri_Clip)
      .Field("Hoan_Thanh_Level_Clip", &AudioManager::Hoan_Thanh_Level_Clip)
      .Field("Nhan_Va_Giao_Clip", &AudioManager::Nhan_Va_Giao_Clip)
      .Field("Va_Cham_Clip", &AudioManager::Va_Cham_Clip)
      .Field("Collect_Coin_Clip", &AudioManager::Collect_Coin_Clip)
      .Method("Play_Do_Dung_Vi_Tri_Clip", &AudioManager::Play_Do_Dung_Vi_Tri_Clip)
      .Method("Play_Hoan_Thanh_Level_Clip", &AudioManager::Play_Hoan_Thanh_Level_Clip)
      .Method("Play_Nhan_Va_Giao_Clip", &AudioManager::Play_Nhan_Va_Giao_Clip)
      .Method("Play_Va_Cham_Clip", &AudioManager::Play_Va_Cham_Clip)
      .Method("Play_Collect_Coin_Clip", &AudioManager::Play_Collect_Coin_Clip);
}
