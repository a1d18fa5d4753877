// The showroom camera of the home screen: it slides along a row of car positions, one
// per car of the catalogue, to the one the player looks at.
#pragma once
#include <functional>
#include <vector>

#include "engine/tween/tween.h"
#include "game/base/singleton.h"

class CameraSelectCar : public MyBasicSingleton<CameraSelectCar> {
 public:
  std::vector<float> ARRRR;  // the camera's world x for each showroom position
  int INDEX = 0;             // the position looked at now (0 = the first car)

  // Clamps `index` into the row, sets INDEX at once and moves the camera's world x to
  // its entry over `duration` seconds; `onCompleted` runs when the camera has arrived.
  // A move still under way is dropped with its callback: the newest one wins.
  void ScrollTo(int index, float duration, std::function<void()> onCompleted);

 private:
  engine::tween::Tween move_;
};
