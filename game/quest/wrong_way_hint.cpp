#include "game/quest/wrong_way_hint.h"

#include <cmath>

#include "game/ui/ui_manager.h"

std::string WrongWayHint(float carHeading, float wantedHeading) {
  const float turn = std::remainder(wantedHeading - carHeading, 360.0f);
  const char* way = std::abs(turn) > 135 ? "turn round" : turn > 0 ? "turn left" : "turn right";
  return std::string("WRONG WAY: ") + way;
}

void TellWrongWay(bool& shown, bool wrong, const ArrowDirectionOnLocationStat& rule, float carHeading) {
  UIManager* ui = UIManager::INSTANCE.get();
  if (wrong) {
    const std::string hint = WrongWayHint(carHeading, rule.Wanted_Heading());
    if (ui) ui->ShowUI_NotifyWrongArrowDirection(hint);  // the text follows the car's turning
  } else if (shown && ui) {
    ui->HideUI_NotifyWrongArrowDirection();
  }
  shown = wrong;
}
