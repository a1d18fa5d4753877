/*
 * Registers the fields of Material and MeshRenderer for reflection, and picks the mesh id to draw,
 * baking a model again when its parts change.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/reflection.h"

namespace engine {

ENGINE_RECORD(Material) {
  type.Field("color", &Material::color).Field("lit", &Material::lit).Field("transparent", &Material::transparent);
}

ENGINE_REFLECT(MeshRenderer) {
  type.Base<Behaviour>();
  type.Field("mesh", &MeshRenderer::mesh)
      .Field("size", &MeshRenderer::size)
      .Field("model", &MeshRenderer::model)
      .Field("material", &MeshRenderer::material)
      .Field("static", &MeshRenderer::isStatic);
}

int MeshRenderer::meshId() {
  if (model.empty()) return MeshLibrary::Primitive(mesh);
  // Parts are compared by value with the copy last baked, so editing `model` in place is noticed
  // at the next call.
  if (bakedId_ < 0 || !(bakedFrom_ == model)) {
    bakedId_ = MeshLibrary::ForModel(model);
    bakedFrom_ = model;
  }
  return bakedId_;
}

}  // namespace engine
