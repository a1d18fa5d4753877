// Drawn poses of things that move in the fixed steps. The simulation steps every 0.02 s
// while frames come at their own rate, so a pose read straight from the transform holds
// still for a frame now and then and jumps the next. A tracked transform (a rigid
// body's, a camera's) keeps its world poses after the last two fixed steps; it is drawn
// between them at the frame's time, one step behind the simulation. Only drawing reads
// these poses: the transforms, the simulation and the game code see the stepped ones.
//
// A tracked transform moved outside the fixed steps (in Update, LateUpdate) is drawn
// where it is; one that jumped further than a car could go in a step (a teleport) too.
// Code that places something on screen by a moving body (a camera trailing a car in
// LateUpdate, a marker over it) reads Drawn() so the two stay together.
#pragma once
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Transform;

struct Pose {
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
};

class Interpolation {
 public:
  // Metres in one step beyond which a move counts as a teleport.
  static constexpr float kJump = 4;

  // Counted: a transform tracked twice (a body and a camera on one object) needs two
  // Untrack calls.
  static void Track(const Transform& t);
  static void Untrack(const Transform& t);
  static bool tracked(const Transform& t);

  // Off: every transform is drawn where it is (the pictures of tests, a comparison).
  static bool enabled();
  static void enabled(bool on);

  // Keeps the poses after this frame's fixed steps. The runtime's PreUpdate does it.
  static void Record();

  // The world pose `t` is drawn at this frame.
  static Pose Drawn(const Transform& t);
  // The nearest tracked transform at or above `t` that is drawn away from where it is
  // now, or null. `correction` then takes its present world pose to its drawn one:
  // everything under it is drawn moved by that matrix.
  static const Transform* Mover(const Transform& t, Matrix4& correction);
  // True when some tracked transform is drawn away from where it is this frame (the
  // renderer skips the walk up the hierarchy otherwise).
  static bool anyMoving();
};

}  // namespace engine
