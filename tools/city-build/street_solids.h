// The solids of the street furniture the car meets most: the kerb round each block and
// the lamp posts at its corners. The builder and the handling checks use the same ones.
#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace city_build {

// The pavement of a block `width` by `depth` metres, kKerbHeight high, on `block` (whose
// origin is the block's centre at road level).
void KerbSolid(engine::GameObject& block, float width, float depth);
// A lamp post's pole, standing on `lamp`'s origin.
void LampPostSolid(engine::GameObject& lamp);

}  // namespace city_build
