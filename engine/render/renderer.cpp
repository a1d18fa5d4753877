#include "engine/render/renderer.h"

#include <algorithm>
#include <span>
#include <tuple>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/interpolation.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/impl/backend.h"
#include "engine/render/impl/static_batch.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace engine {
namespace render_impl {
namespace {
std::unique_ptr<Backend>& backendSlot() {
  static std::unique_ptr<Backend> b;
  return b;
}
}  // namespace
void SetBackend(std::unique_ptr<Backend> b) { backendSlot() = std::move(b); }
Backend* backend() { return backendSlot().get(); }
}  // namespace render_impl

namespace {

using namespace render_impl;

struct FrameState {
  RenderStats stats;
  std::vector<DrawItem> items;  // kept between frames for their capacity
  std::vector<const DrawItem*> opaque;
  std::vector<std::pair<float, const DrawItem*>> transparent;
  StaticBatches batches;
  bool mergeStatic = true;
  std::vector<Camera*> cameras;
  std::vector<MeshVertex> particleVertices;
};

FrameState& frame() {
  static FrameState f;
  return f;
}

Vector3 Rgb(const Color& c, float k = 1) { return {c.r * k, c.g * k, c.b * k}; }

Lighting SceneLighting() {
  Lighting l;
  const RenderSettings& s = RenderSettings::current();
  l.ambient = Rgb(s.ambientLight);
  if (const Light* light = Light::active()) {
    l.lightDirection = glm::normalize(light->transform().forward());
    l.lightColor = Rgb(light->color, light->intensity);
  }
  l.fog = s.fog;
  l.fogColor = Rgb(s.fogColor);
  l.fogStart = s.fogStartDistance;
  l.fogEnd = std::max(s.fogEndDistance, s.fogStartDistance + 1e-3f);
  return l;
}

// The six planes of a view, inward facing, from its view-projection matrix.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4& m) {
    const Matrix4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (auto& p : planes) p /= glm::length(Vector3(p));
  }
  bool Sees(const Vector3& c, float r) const {
    for (const auto& p : planes)
      if (glm::dot(Vector3(p), c) + p.w < -r) return false;
    return true;
  }
};

DrawItem ItemFor(MeshRenderer& r) {
  DrawItem item;
  item.mesh = r.meshId();
  item.model = r.transform().localToWorldMatrix() * glm::scale(Matrix4(1), r.size);
  // Under a body moved in the fixed steps: drawn where that body is drawn this frame.
  if (Matrix4 correction; !r.isStatic && Interpolation::anyMoving() && Interpolation::Mover(r.transform(), correction))
    item.model = correction * item.model;
  const glm::mat3 linear(item.model);
  item.normalMatrix = glm::transpose(glm::inverse(linear));
  const Material& m = r.material;
  item.color = m.color;
  item.lit = m.lit;
  item.transparent = m.transparent;
  item.layer = r.gameObject().layer();
  item.centre = Vector3(item.model[3]);
  const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  item.radius = MeshLibrary::Get(item.mesh).boundingRadius * scale;
  return item;
}

void GatherRenderers(FrameState& f, bool headless) {
  f.items.clear();
  const std::vector<Component*>& active = ActiveRegistry::ListFor(typeid(MeshRenderer));
  if (f.mergeStatic) f.batches.Update(active, ItemFor, !headless);
  for (Component* c : active) {
    auto* r = static_cast<MeshRenderer*>(c);
    if (!r->enabled()) continue;
    if (r->isStatic && f.mergeStatic && f.batches.Take(*r)) continue;
    f.items.push_back(ItemFor(*r));
  }
  if (f.mergeStatic) f.batches.Emit(f.items);
}

// What can go to the GPU in one call: the same mesh, triangles and lit flag.
bool SameCall(const DrawItem& a, const DrawItem& b) {
  return a.mesh == b.mesh && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount && a.lit == b.lit;
}

long long Triangles(const DrawItem& item) {
  if (item.indexCount >= 0) return item.indexCount / 3;
  return (static_cast<long long>(MeshLibrary::Get(item.mesh).indices.size()) - item.firstIndex) / 3;
}

void DrawParticles(FrameState& f, Backend& out, const Camera& cam, const Frustum& view) {
  const Matrix4 camToWorld = glm::inverse(cam.worldToCameraMatrix());
  const Vector3 right = glm::normalize(Vector3(camToWorld[0]));
  const Vector3 up = glm::normalize(Vector3(camToWorld[1]));
  const Vector3 towardCamera = glm::normalize(Vector3(camToWorld[2]));
  for (Component* c : ActiveRegistry::ListFor(typeid(ParticleSystem))) {
    auto* ps = static_cast<ParticleSystem*>(c);
    if (!ps->enabled() || ps->particleCount() == 0 || !cam.cullingMask.Contains(ps->gameObject().layer())) continue;
    const float h = ps->startSize * 0.5f;
    f.particleVertices.clear();
    for (const auto& p : ps->particles()) {
      if (!view.Sees(p.position, h * 1.5f)) continue;
      const Color col = ps->ColorAt(p);
      const Vector3 a = p.position + (-right - up) * h, b = p.position + (right - up) * h;
      const Vector3 d = p.position + (right + up) * h, e = p.position + (-right + up) * h;
      for (const Vector3& v : {a, b, d, a, d, e}) f.particleVertices.push_back({v, towardCamera, col});
      ++f.stats.particles;
    }
    if (f.particleVertices.empty()) continue;
    out.DrawTriangles(f.particleVertices, ps->lit);
    ++f.stats.drawCalls;
  }
}

void DrawCamera(FrameState& f, Backend& out, const Camera& cam, const Lighting& lighting) {
  CameraPass pass;
  const Vector4 px = cam.pixelRect();
  pass.viewport[0] = static_cast<int>(px.x);
  pass.viewport[1] = static_cast<int>(px.y);
  pass.viewport[2] = static_cast<int>(px.z);
  pass.viewport[3] = static_cast<int>(px.w);
  if (pass.viewport[2] <= 0 || pass.viewport[3] <= 0) return;
  pass.clear = cam.clearFlags;
  pass.clearColor = cam.clearColor;
  // A camera moved in the fixed steps (or riding on a body) is drawn from between its
  // last two poses, as the bodies are.
  Matrix4 worldToView = cam.worldToCameraMatrix();
  pass.cameraPosition = cam.transform().position();
  Vector3 forward = cam.transform().forward();
  if (Matrix4 correction; Interpolation::anyMoving() && Interpolation::Mover(cam.transform(), correction)) {
    worldToView = worldToView * glm::inverse(correction);
    pass.cameraPosition = Vector3(correction * Vector4(pass.cameraPosition, 1));
    forward = glm::mat3(correction) * forward;
  }
  pass.viewProjection = cam.projectionMatrix() * worldToView;
  const Frustum view(pass.viewProjection);
  out.BeginCamera(pass, lighting);
  ++f.stats.cameras;

  f.opaque.clear();
  f.transparent.clear();
  for (const DrawItem& item : f.items) {
    if (!cam.cullingMask.Contains(item.layer)) continue;
    if (!view.Sees(item.centre, item.radius)) {
      ++f.stats.culled;
      continue;
    }
    if (item.transparent) {
      f.transparent.emplace_back(glm::dot(item.centre - pass.cameraPosition, forward), &item);
      continue;
    }
    f.opaque.push_back(&item);
  }
  // Opaque renderers sharing a mesh go as the instances of one call.
  std::stable_sort(f.opaque.begin(), f.opaque.end(), [](const DrawItem* a, const DrawItem* b) {
    return std::tie(a->lit, a->mesh, a->firstIndex, a->indexCount) <
           std::tie(b->lit, b->mesh, b->firstIndex, b->indexCount);
  });
  for (std::size_t first = 0; first < f.opaque.size();) {
    std::size_t end = first + 1;
    while (end < f.opaque.size() && SameCall(*f.opaque[first], *f.opaque[end])) ++end;
    out.Draw(std::span<const DrawItem* const>(f.opaque.data() + first, end - first));
    ++f.stats.drawCalls;
    f.stats.triangles += Triangles(*f.opaque[first]) * static_cast<long long>(end - first);
    first = end;
  }
  std::sort(f.transparent.begin(), f.transparent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, item] : f.transparent) {
    out.Draw(std::span<const DrawItem* const>(&item, 1));
    ++f.stats.drawCalls;
    f.stats.triangles += Triangles(*item);
  }
  DrawParticles(f, out, cam, view);
}

}  // namespace

const RenderStats& Renderer::stats() { return frame().stats; }

bool Renderer::mergeStatic() { return frame().mergeStatic; }
void Renderer::mergeStatic(bool on) { frame().mergeStatic = on; }

void Renderer::RenderFrame() {
  FrameState& f = frame();
  f.stats = {};
  Backend* out = backend();
  if (!out) return;
  f.cameras.clear();
  for (Component* c : ActiveRegistry::ListFor(typeid(Camera)))
    if (auto* cam = static_cast<Camera*>(c); cam->enabled()) f.cameras.push_back(cam);
  if (f.cameras.empty()) return;
  std::stable_sort(f.cameras.begin(), f.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  GatherRenderers(f, out->headless());
  const Lighting lighting = SceneLighting();
  for (const Camera* cam : f.cameras) DrawCamera(f, *out, *cam, lighting);
}

}  // namespace engine
