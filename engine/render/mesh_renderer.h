// Draws a primitive scaled to `size`, or a combined model, with a material.
#pragma once
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer final : public Behaviour {
 public:
  PrimitiveType mesh = PrimitiveType::Box;
  Vector3 size{1, 1, 1};  // metres, in the object's own space (then scaled by the transform)
  Model model;            // when it has parts, drawn instead of `mesh`
  Material material;

  // The mesh drawn now (a primitive's id, or the baked model's).
  int meshId();

 private:
  Model bakedFrom_;
  int bakedId_ = -1;
};

}  // namespace engine
