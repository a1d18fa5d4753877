#include "tools/city-build/street_solids.h"

#include "engine/physics/collider.h"
#include "tools/city-build/city_layout.h"

namespace city_build {

void KerbSolid(engine::GameObject& block, float width, float depth) {
  auto& slab = block.AddComponent<engine::BoxCollider>();
  slab.size = {width, kKerbHeight, depth};
  slab.center = {0, kKerbHeight / 2, 0};
}

void LampPostSolid(engine::GameObject& lamp) {
  auto& pole = lamp.AddComponent<engine::CapsuleCollider>();
  pole.radius = 0.15f;
  pole.height = 5;
  pole.center = {0, 2.5f, 0};
}

std::array<LampPlace, 4> CornerLamps(float width, float depth) {
  const float hx = width / 2, hz = depth / 2;
  // Going round the block, each lamp stands on the kerb that leaves its corner, so every
  // side of the block has one lamp near one end.
  return {{{-hx + kLampBack, -hz + kLampIn, 180},
           {hx - kLampIn, -hz + kLampBack, 90},
           {hx - kLampBack, hz - kLampIn, 0},
           {-hx + kLampIn, hz - kLampBack, -90}}};
}

}  // namespace city_build
