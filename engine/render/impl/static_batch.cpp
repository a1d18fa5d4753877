#include "engine/render/impl/static_batch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include "engine/render/mesh_renderer.h"

namespace engine::render_impl {
namespace {

// Which chunk a member goes to: its layer, lit flag and tile (large members all share
// one tile of their own).
struct Key {
  int layer = 0;
  bool lit = true;
  int tileX = 0, tileZ = 0;
  // Order and equality use the same fields, so after sorting, equal keys stand side by side; Merge
  // finds its chunks that way.
  auto Tie() const { return std::tie(layer, lit, tileX, tileZ); }
  bool operator<(const Key& o) const { return Tie() < o.Tie(); }
  bool operator==(const Key& o) const { return Tie() == o.Tie(); }
};

// INT_MIN stands for no tile. Rounding down matters below zero: x = -10 gives tile -1, where plain
// truncation would put it in tile 0 together with x = 10.
Key KeyOf(const DrawItem& item) {
  Key k{item.layer, item.lit, INT_MIN, INT_MIN};
  if (item.radius <= StaticBatches::kTile) {
    k.tileX = static_cast<int>(std::floor(item.centre.x / StaticBatches::kTile));
    k.tileZ = static_cast<int>(std::floor(item.centre.z / StaticBatches::kTile));
  }
  return k;
}

// Appends `item`'s mesh placed in the world, its colour multiplied in.
void Append(MeshData& out, const DrawItem& item) {
  const MeshData& piece = MeshLibrary::Get(item.mesh);
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  for (const MeshVertex& v : piece.vertices)
    out.vertices.push_back(
        {Vector3(item.model * Vector4(v.position, 1)),
         item.normalMatrix * v.normal,
         {v.color.r * item.color.r, v.color.g * item.color.g, v.color.b * item.color.b, v.color.a * item.color.a}});
  // Indices shift by the vertices already there: after a piece of 24 vertices, index 3 of the next
  // becomes 27.
  for (std::uint32_t i : piece.indices) out.indices.push_back(base + i);
}

}  // namespace

bool StaticBatches::Instanced(const MeshRenderer& r) const {
  return r.batchGeneration_ == generation_ && r.batchSlot_ == kLeftToInstancing;
}

// The generation is tested because an old slot number may now belong to another member. Material
// and layer are compared, but not mesh or placement.
bool StaticBatches::Matches(const MeshRenderer& r) const {
  if (r.batchGeneration_ != generation_ || r.batchSlot_ < 0 || r.batchSlot_ >= static_cast<int>(members_.size()))
    return false;
  const Member& m = members_[static_cast<std::size_t>(r.batchSlot_)];
  return m.material == r.material && m.layer == r.gameObject().layer();
}

// Expects `active` to hold MeshRenderers only, as the casts are unchecked. A renderer that is
// disabled or turned transparent starts no merge; its member stays in the chunk and matches again
// once the baked material is back.
void StaticBatches::Update(std::span<Component* const> active, ItemFor itemFor, bool withGeometry) {
  ++frame_;
  taken_ = 0;
  // A last merge made without vertices can't be drawn, so asking for geometry after it forces a
  // new one.
  bool stale = withGeometry && !geometry_;
  for (std::size_t i = 0; i < active.size() && !stale; ++i) {
    const auto* r = static_cast<const MeshRenderer*>(active[i]);
    stale = r->isStatic && r->enabled() && !r->material.transparent && !Matches(*r) && !Instanced(*r);
  }
  if (!stale) return;
  std::vector<MeshRenderer*> renderers;
  for (Component* c : active)
    if (auto* r = static_cast<MeshRenderer*>(c); r->isStatic && r->enabled() && !r->material.transparent)
      renderers.push_back(r);
  Merge(renderers, itemFor, withGeometry);
}

void StaticBatches::Merge(const std::vector<MeshRenderer*>& renderers, ItemFor itemFor, bool withGeometry) {
  ++generation_;
  geometry_ = withGeometry;
  members_.clear();
  chunks_.clear();
  struct Entry {
    Key key;
    DrawItem item;
    MeshRenderer* renderer;
  };
  std::vector<Entry> entries;
  entries.reserve(renderers.size());
  std::unordered_map<int, int> uses;  // static renderers per mesh
  for (MeshRenderer* r : renderers) {
    DrawItem item = itemFor(*r);
    ++uses[item.mesh];
    entries.push_back({KeyOf(item), item, r});
  }
  // A mesh many of them share is drawn instanced instead: one call all the same, and
  // each instance culled on its own.
  std::erase_if(entries, [&](const Entry& e) {
    if (uses[e.item.mesh] < kShared) return false;
    e.renderer->batchSlot_ = kLeftToInstancing;
    e.renderer->batchGeneration_ = generation_;
    return true;
  });
  // Within a chunk the tall first: a wall drawn before the street behind it hides that
  // street's pixels before they are shaded.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (!(a.key == b.key)) return a.key < b.key;
    return a.item.centre.y > b.item.centre.y;
  });

  for (std::size_t first = 0; first < entries.size();) {
    std::size_t end = first + 1;
    while (end < entries.size() && entries[end].key == entries[first].key) ++end;
    Chunk chunk;
    chunk.firstMember = static_cast<int>(members_.size());
    chunk.memberCount = static_cast<int>(end - first);
    // Bounds: the box round the members' spheres, then a sphere holding them all.
    Vector3 lo(entries[first].item.centre), hi(lo);
    for (std::size_t i = first; i < end; ++i) {
      lo = glm::min(lo, entries[i].item.centre - Vector3(entries[i].item.radius));
      hi = glm::max(hi, entries[i].item.centre + Vector3(entries[i].item.radius));
    }
    const Vector3 centre = (lo + hi) * 0.5f;
    float radius = 0;
    MeshData data;
    int indices = 0;
    for (std::size_t i = first; i < end; ++i) {
      const DrawItem& item = entries[i].item;
      radius = std::max(radius, glm::length(item.centre - centre) + item.radius);
      Member m;
      m.material = entries[i].renderer->material;
      m.mesh = item.mesh;
      m.layer = item.layer;
      m.firstIndex = indices;
      m.indexCount = static_cast<int>(MeshLibrary::Get(item.mesh).indices.size());
      indices += m.indexCount;
      if (withGeometry) Append(data, item);
      entries[i].renderer->batchSlot_ = static_cast<int>(members_.size());
      entries[i].renderer->batchGeneration_ = generation_;
      members_.push_back(m);
    }
    const std::size_t n = chunks_.size();
    if (n == meshes_.size()) meshes_.push_back(MeshLibrary::Add({}));
    data.boundingRadius = radius;
    MeshLibrary::Replace(meshes_[n], std::move(data));
    DrawItem& whole = chunk.item;
    whole.mesh = meshes_[n];
    whole.lit = entries[first].key.lit;
    whole.layer = entries[first].key.layer;
    whole.centre = centre;
    whole.radius = radius;
    whole.fixed = true;
    chunks_.push_back(chunk);
    first = end;
  }
  // Meshes left over from a larger merge give their memory back.
  for (std::size_t n = chunks_.size(); n < meshes_.size(); ++n)
    if (!MeshLibrary::Get(meshes_[n]).indices.empty()) MeshLibrary::Replace(meshes_[n], {});
}

// False means the caller has to draw the renderer on its own.
bool StaticBatches::Take(MeshRenderer& r) {
  if (!Matches(r)) return false;
  members_[static_cast<std::size_t>(r.batchSlot_)].takenIn = frame_;
  ++taken_;
  return true;
}

void StaticBatches::Emit(std::vector<DrawItem>& out) {
  // Merging an empty list never calls itemFor, so null will do. It also raises the generation, so
  // slots that renderers still hold stop matching.
  if (taken_ == 0) {
    // Nothing of the merge is left in view of the registry (a scene unloaded): let it go.
    if (!chunks_.empty()) Merge({}, nullptr, geometry_);
    return;
  }
  for (const Chunk& chunk : chunks_) {
    const auto begin = members_.begin() + chunk.firstMember, end = begin + chunk.memberCount;
    for (auto m = begin; m != end;) {
      if (m->takenIn != frame_) {
        ++m;
        continue;
      }
      // A run of members drawn by the chunk, up to the next one left out.
      auto last = m;
      while (last + 1 != end && (last + 1)->takenIn == frame_) ++last;
      // The copy keeps the whole chunk's bounds even when it draws only part of it.
      DrawItem item = chunk.item;
      item.firstIndex = m->firstIndex;
      // Members lie end to end in the index buffer. A run from index 36 whose last member starts
      // at 72 with 36 indices covers 72 + 36 - 36 = 72.
      item.indexCount = last->firstIndex + last->indexCount - m->firstIndex;
      out.push_back(item);
      m = last + 1;
    }
  }
}

}  // namespace engine::render_impl
