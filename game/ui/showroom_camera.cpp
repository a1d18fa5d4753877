/*
 * Turns a position number into a tween of the camera's x, keeping one move at a time in move_.
 */
#include "game/ui/showroom_camera.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/tween/transform_tweens.h"

ENGINE_REFLECT(CameraSelectCar) {
  type.Base<engine::Behaviour>();
  type.Field("ARRRR", &CameraSelectCar::ARRRR).Field("INDEX", &CameraSelectCar::INDEX);
}

void CameraSelectCar::ScrollTo(int index, float duration, std::function<void()> onCompleted) {
  if (ARRRR.empty()) {
    engine::Log::Error("CameraSelectCar: ARRRR holds no showroom position");
    return;
  }
  // With five positions, 7 becomes 4 and -1 becomes 0. An empty row has returned above, since
  // std::clamp needs a lower bound no greater than the upper.
  INDEX = std::clamp(index, 0, static_cast<int>(ARRRR.size()) - 1);
  move_.Kill();
  move_ = engine::tween::DOMoveX(transform(), ARRRR[static_cast<std::size_t>(INDEX)], duration);
  move_.SetOwner(*this).OnComplete([done = std::move(onCompleted)] {
    if (done) done();
  });
}
