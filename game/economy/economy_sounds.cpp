/*
 * Forwards each sound to the home sound player, looked up at each call, so callers need no
 * reference.
 */
#include "game/economy/economy_sounds.h"

#include "game/ui/audio_home.h"

namespace economy_sounds {
void ButtonClick() { AudioHome::INSTANCE()->OnPlaySoundButtonClick(); }
void PurchaseRefused() { AudioHome::INSTANCE()->OnPlaySoundBuyCarFail(); }
void GetReward() { AudioHome::INSTANCE()->OnPlaySoundGetReward(); }
}  // namespace economy_sounds
