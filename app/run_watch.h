// What a run shows of the player's car, measured every frame in window and headless runs
// alike: the longest stretch in which the gameplay camera could not see the car (it was
// outside the view, or every line from the camera to the car's centre and its top
// corners was blocked by a solid collider that is neither the car nor its towed car, or
// by the zone's arrow), and while a broken car hangs on the rope, its largest roll and
// the frames in which its box overlaps the car's.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace app {

struct Box {
  engine::Vector3 centre{0, 0, 0};
  engine::Quaternion rotation{1, 0, 0, 0};
  engine::Vector3 half{0, 0, 0};
};

// Whether two boxes overlap by more than `slack` metres (separating axes).
bool Overlap(const Box& a, const Box& b, float slack = 0.02f);
// The distance along the ray (unit `dir`) at which it enters the box, or a negative
// number when it misses it.
float RayEnters(const Box& box, const engine::Vector3& from, const engine::Vector3& dir);

class RunWatch : public engine::Behaviour {
 public:
  float hiddenLongest = 0;  // seconds
  float towMaxRoll = 0;     // degrees
  long long towOverlapFrames = 0;

 protected:
  void LateUpdate() override;

 private:
  bool CarSeen();
  void WatchTow();
  float hiddenNow_ = 0;
  std::string why_;  // what hid the car in the last frame it was hidden
};

}  // namespace app
