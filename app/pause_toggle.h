// Escape pauses the game in a window: the time scale goes to 0 and a label says so;
// Escape again restores the time scale it had.
#pragma once
#include "engine/core/component.h"

namespace app {

class PauseToggle : public engine::Behaviour {
 public:
  bool paused() const { return paused_; }

 protected:
  void Update() override;
  void OnGUI() override;
  void OnDestroy() override;

 private:
  bool paused_ = false;
  float resumeScale_ = 1;
};

}  // namespace app
