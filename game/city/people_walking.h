// A pedestrian: walks the route it was given and, when the player's car strikes it,
// falls and loses the level one real second later.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"
#include "engine/tween/tween.h"

class PeopleWalking : public engine::Behaviour {
 public:
  engine::tween::Sequence Sequence_Walking_Ref;  // the walk this pedestrian runs
  engine::Ref<engine::Animator> animator;

  // Struck by the player's car: the walk stops, the pedestrian falls and, one second
  // later in real time, the level is lost and the pedestrian goes. Every strike counts.
  void BiDa();

  // Whether the pedestrian has been struck.
  bool struck() const { return struck_; }

 private:
  bool struck_ = false;
};
