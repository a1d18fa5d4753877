// What happens in a level that the folders below announce (SceneEvents::Publish) and the
// level's controller, the HUD and the sounds hear.
#pragma once

// The car took a coin; `coins` is what it is worth (two with the double-coin booster).
struct CoinPickedUp {
  int coins = 1;
};

// The car struck a pedestrian: the level is lost a second later.
struct PedestrianStruck {};
