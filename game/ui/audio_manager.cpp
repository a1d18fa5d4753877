#include "game/ui/audio_manager.h"

#include "engine/core/reflection.h"

ENGINE_REFLECT(AudioManager) {
  type.Base<engine::Behaviour>();
  type.Field("Audio_Source_SFX", &AudioManager::Audio_Source_SFX)
      .Field("Do_Dung_Vi_Tri_Clip", &AudioManager::Do_Dung_Vi_Tri_Clip)
      .Field("Hoan_Thanh_Level_Clip", &AudioManager::Hoan_Thanh_Level_Clip)
      .Field("Nhan_Va_Giao_Clip", &AudioManager::Nhan_Va_Giao_Clip)
      .Method("Play_Do_Dung_Vi_Tri_Clip", &AudioManager::Play_Do_Dung_Vi_Tri_Clip)
      .Method("Play_Hoan_Thanh_Level_Clip", &AudioManager::Play_Hoan_Thanh_Level_Clip)
      .Method("Play_Nhan_Va_Giao_Clip", &AudioManager::Play_Nhan_Va_Giao_Clip);
}
