// The home sound player's button, refused-purchase and reward sounds, as the shop, the
// daily reward and the lucky spin play them; a sound player without sources is silent.
#pragma once

namespace economy_sounds {
void ButtonClick();
void PurchaseRefused();
void GetReward();
}  // namespace economy_sounds
