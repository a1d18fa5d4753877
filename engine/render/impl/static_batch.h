// Renderers marked static merged into a few large meshes, so that a city costs a few
// dozen draw calls: one mesh per tile of the ground, layer and lit flag, in world space
// with each member's material colour baked into its vertices. Culling works on the
// chunks. Meshes that many static renderers share (trees, lamps, boxes) are left out:
// instancing draws them in one call and culls each instance. A member that no longer
// looks as it was baked (another material, such as a building the camera fades, or
// disabled, inactive, gone) is left out of its chunk's triangles and drawn on its own;
// new static renderers, or one baked with another opaque material, start a new merge.
// Internal to engine/render.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/impl/backend.h"
#include "engine/render/material.h"

namespace engine {
class Component;
class MeshRenderer;
}  // namespace engine

namespace engine::render_impl {

class StaticBatches {
 public:
  // Metres: the side of a tile; members larger than this share chunks of their own.
  static constexpr float kTile = 64;
  // Static renderers of a mesh at least this many share are left to instancing.
  static constexpr int kShared = 4;

  // How a renderer is drawn on its own: placement, colour and bounds.
  using ItemFor = DrawItem (*)(MeshRenderer&);

  // Starts a frame: merges again when a static, enabled, opaque renderer of `active`
  // is in no chunk or differs from how it was baked. `withGeometry` false (nothing is
  // drawn) keeps only the chunks' bounds and members, not their vertices.
  void Update(std::span<Component* const> active, ItemFor itemFor, bool withGeometry);
  // True when the static renderer `r`, enabled, is drawn by its chunk this frame.
  bool Take(MeshRenderer& r);
  // The chunks' draw items: each whole, or the runs of its members taken this frame
  // (index ranges always given, so counts hold headless where chunks have no vertices).
  void Emit(std::vector<DrawItem>& out);

  int chunks() const { return static_cast<int>(chunks_.size()); }
  // Counts the merges: the chunks' geometry changed when it did.
  std::uint32_t generation() const { return generation_; }

 private:
  struct Member {
    Material material;
    int mesh = 0;
    int layer = 0;
    int firstIndex = 0, indexCount = 0;
    std::uint32_t takenIn = 0;  // the frame it was last drawn by its chunk
  };
  struct Chunk {
    DrawItem item;  // the whole chunk
    int firstMember = 0, memberCount = 0;
  };

  static constexpr int kLeftToInstancing = -2;  // a renderer's slot then
  bool Matches(const MeshRenderer& r) const;
  bool Instanced(const MeshRenderer& r) const;
  void Merge(const std::vector<MeshRenderer*>& renderers, ItemFor itemFor, bool withGeometry);

  std::vector<Member> members_;  // by chunk, each chunk's in index order
  std::vector<Chunk> chunks_;
  std::vector<int> meshes_;  // library ids this owns, reused by each merge
  std::uint32_t frame_ = 0;
  std::uint32_t generation_ = 0;  // of the merge the renderers' slots refer to
  bool geometry_ = false;         // the chunks' vertices were built
  int taken_ = 0;                 // members taken this frame
};

}  // namespace engine::render_impl
