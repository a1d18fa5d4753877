/*
 * Adds one collider per call, a box for a kerb or a capsule for a lamp post, its centre lifted by
 * half its height to stand on the origin.
 */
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

}  // namespace city_build
