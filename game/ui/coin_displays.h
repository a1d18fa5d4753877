// Every coin display on screen (the HUD's counter, the overlay's) reads the stored
// balance again. The store's coin writers call it, so no display lags behind a change.
#pragma once

void ShowStoredCoins();
