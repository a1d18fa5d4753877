// The ghost: a translucent copy of the player's car that drives the level's best run
// (its track, runs/level-N.run) on the level's own clock, from the moment the mission
// starts. It has no collider and no body: nothing it does reaches the run. Added when a
// level with a kept best run is played again, unless the setting game.ghost is false.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "game/replay/run_file.h"

class GhostCar : public engine::Behaviour {
 public:
  static constexpr const char* kSetting = "game.ghost";
  // Seconds the ghost stays at the end of its run before it fades out of the way.
  static constexpr float kLinger = 2;

  std::vector<replay::Pose> Track;

  // Copies the looks of `car` (its renderers, translucent) under a new object and has it
  // drive `track`; null when the car has nothing to draw or the track is empty.
  static GhostCar* Create(const engine::GameObject& car, std::vector<replay::Pose> track);
  static bool Enabled();
  // The ghost's pose `seconds` into the run (the last pose after its end).
  replay::Pose PoseAt(float seconds) const;
  float Seconds() const { return seconds_; }

 protected:
  void LateUpdate() override;

 private:
  float seconds_ = 0;
  bool started_ = false;
};
