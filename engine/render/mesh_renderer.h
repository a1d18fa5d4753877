// Draws a primitive scaled to `size`, or a combined model, with a material.
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

namespace render_impl {
class StaticBatches;
}

class MeshRenderer final : public Behaviour {
 public:
  PrimitiveType mesh = PrimitiveType::Box;
  Vector3 size{1, 1, 1};  // metres, in the object's own space (then scaled by the transform)
  Model model;            // when it has parts, drawn instead of `mesh`
  Material material;
  // Never moves, changes its mesh or goes apart from its whole scene: the renderer may
  // merge it with its static neighbours into one mesh. Its material may still change
  // (it is then drawn on its own while it differs).
  bool isStatic = false;

  // The mesh drawn now (a primitive's id, or the baked model's).
  int meshId();

 private:
  friend class render_impl::StaticBatches;
  Model bakedFrom_;
  int bakedId_ = -1;
  // Where the renderer's static merge keeps it.
  int batchSlot_ = -1;
  std::uint32_t batchGeneration_ = 0;
};

}  // namespace engine
