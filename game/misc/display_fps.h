// The frame-rate overlay: the real frame time smoothed over about ten frames, shown in
// the top right corner as "16.7 ms (60 fps)". DisplayFPS writes white, FPSDISPLAY dark
// blue.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

class DisplayFPS : public engine::Behaviour {
 public:
  float deltaTime = 0;  // smoothed real frame time, seconds

  // The overlay's text for a frame time.
  static std::string Text(float seconds);

 protected:
  void Update() override;
  void OnGUI() override;
  engine::Color textColor{1, 1, 1, 1};
};

class FPSDISPLAY : public DisplayFPS {
 public:
  FPSDISPLAY() { textColor = {0, 0, 0.5f, 1}; }
};
