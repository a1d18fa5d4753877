#include "game/ui/coin_displays.h"

#include "game/ui/immortal_canvas.h"
#include "game/ui/ui_manager.h"

void ShowStoredCoins() {
  if (UIManager* hud = UIManager::INSTANCE.get()) hud->Set_Coin_UI();
  // The overlay only when there is one: a refresh makes none.
  if (ImmortalCanvas::IsActive()) ImmortalCanvas::Instance()->UpdateCoinInfo();
}
