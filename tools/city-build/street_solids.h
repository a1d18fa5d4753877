// The solids of the street furniture the car meets most: the kerb round each block and
// the lamp posts at its corners. The builder and the handling checks use the same ones.
#pragma once
#include <array>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace city_build {

// The pavement of a block `width` by `depth` metres, kKerbHeight high, on `block` (whose
// origin is the block's centre at road level).
void KerbSolid(engine::GameObject& block, float width, float depth);
// A lamp post's pole, standing on `lamp`'s origin.
void LampPostSolid(engine::GameObject& lamp);

// Where a block's lamp posts stand, in the block's own frame: one on each side, set
// kLampBack metres along its kerb from the corner it leaves and kLampIn in from the kerb
// line, well away from the corners, where a car cutting a turn, overshooting it onto the
// pavement or hugging the kerb after it would meet one (the obstacles by the kerb stand
// at most 9.6 m from a corner; a house's contact is 12 m from it, the station's gate 16 m).
inline constexpr float kLampBack = 14.0f, kLampIn = 0.6f;
struct LampPlace {
  float x = 0, z = 0, yaw = 0;
};
std::array<LampPlace, 4> CornerLamps(float width, float depth);

}  // namespace city_build
