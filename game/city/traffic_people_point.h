// Spawns the level's pedestrians when it starts: one per route, at the route's spawn
// point, each set walking its route.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "game/city/sequence_point_walking.h"

class TrafficPeoplePoint : public engine::Behaviour {
 public:
  std::vector<SequencePointWalking> Array_Sequence_Point_Walking;
  float Time_Move = 0;  // kept for the scene; each route's own Time_Move is used

  void Start_Traffic_People();

 protected:
  void Start() override { Start_Traffic_People(); }
};
