#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
// Takes ownership and destroys the previous backend. After a null one, RenderFrame only resets the
// statistics.
void SetBackend(std::unique_ptr<Backend> b) { backendSlot() = std::move(b); }
Backend* backend() { return backendSlot().get(); }
}  // namespace render_impl

namespace {

using namespace render_impl;

struct FrameState {
  RenderStats stats;
  std::vector<DrawItem> items;  // kept between frames for their capacity
  std::vector<const DrawItem*> opaque, unshadowed;
  std::vector<std::pair<float, const DrawItem*>> transparent;
  StaticBatches batches;
  bool mergeStatic = true;
  bool shadows = false;
  // Where the shadow map's fixed layer was drawn, and what it was drawn from.
  struct FixedShadows {
    bool drawn = false;
    const Camera* camera = nullptr;
    ShadowMap map;
    Vector3 centre{0, 0, 0};  // of the view's sphere then, in the light's axes
    Vector3 light{0, 0, 0};
    std::uint32_t generation = 0;
    std::size_t count = 0;
    int frames = 0;  // since
  } fixedShadows;
  std::vector<const DrawItem*> casters;
  std::vector<DrawItem> coarse;  // copies of the items drawn with their coarse meshes, per pass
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
  // With no active light, the direction and colour keep the defaults of Lighting.
  if (const Light* light = Light::active()) {
    l.lightDirection = glm::normalize(light->transform().forward());
    l.lightColor = Rgb(light->color, light->intensity);
  }
  l.fog = s.fog;
  l.fogColor = Rgb(s.fogColor);
  l.fogStart = s.fogStartDistance;
  // Keeps the fog range from being empty or reversed: a start and end of 50 give an end of 50.001.
  l.fogEnd = std::max(s.fogEndDistance, s.fogStartDistance + 1e-3f);
  return l;
}

// The six planes of a view, inward facing, from its view-projection matrix.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4& m) {
    // glm stores columns, so transposing makes t[i] the i-th row. A point is inside when -w <= x
    // <= w in clip space, and likewise for y and z; each bound becomes the sum or difference of
    // the w row and an axis row.
    const Matrix4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // With a normal of unit length, the plane equation gives a true distance that can be compared
    // with a radius.
    for (auto& p : planes) p /= glm::length(Vector3(p));
  }
  // The test errs towards drawing: a sphere just outside a corner of the view may pass, but one
  // that reaches into the view is not rejected.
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
  item.coarseMesh = MeshLibrary::Coarse(item.mesh);
  item.fixed = r.isStatic;
  return item;
}

void GatherRenderers(FrameState& f, bool headless) {
  f.items.clear();
  const std::vector<Component*>& active = ActiveRegistry::ListFor(typeid(MeshRenderer));
  // The order matters: batches are updated before Take is asked about single renderers, and they
  // add their own items after the loop.
  if (f.mergeStatic) f.batches.Update(active, ItemFor, !headless);
  for (Component* c : active) {
    auto* r = static_cast<MeshRenderer*>(c);
    if (!r->enabled()) continue;
    // A renderer that the batches take gets no item of its own, or it would be drawn twice.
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
  // A negative `indexCount` means everything from `firstIndex` to the end of the mesh.
  if (item.indexCount >= 0) return item.indexCount / 3;
  return (static_cast<long long>(MeshLibrary::Get(item.mesh).indices.size()) - item.firstIndex) / 3;
}

// Metres: things larger than this (the ground, a street's whole length) lie under the
// rest and are drawn after it, the largest last, so that what stands on them hides
// their pixels before they are shaded.
constexpr float kUnderfoot = 100;

// Sorts `items` so that those going to the GPU in one call lie together, and hands each
// run to `draw`: with `eye`, the run with the nearest member first, so that near things
// hide far ones before they are shaded.
template <class DrawRun>
void DrawInRuns(std::vector<const DrawItem*>& items, DrawRun draw, const Vector3* eye = nullptr) {
  std::stable_sort(items.begin(), items.end(), [](const DrawItem* a, const DrawItem* b) {
    return std::tie(a->lit, a->mesh, a->firstIndex, a->indexCount) <
           std::tie(b->lit, b->mesh, b->firstIndex, b->indexCount);
  });
  struct Run {
    float nearest;
    std::size_t first, end;
  };
  static std::vector<Run> runs;  // kept for its capacity
  runs.clear();
  for (std::size_t first = 0; first < items.size();) {
    std::size_t end = first + 1;
    while (end < items.size() && SameCall(*items[first], *items[end])) ++end;
    float nearest = 0;
    if (eye) {
      nearest = std::numeric_limits<float>::infinity();
      for (std::size_t i = first; i < end; ++i)
        nearest =
            std::min(nearest, items[i]->radius > kUnderfoot ? kUnderfoot * kUnderfoot + items[i]->radius
                                                            : glm::distance(items[i]->centre, *eye) - items[i]->radius);
    }
    runs.push_back({nearest, first, end});
    first = end;
  }
  if (eye) std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
  for (const Run& r : runs) draw(std::span<const DrawItem* const>(items.data() + r.first, r.end - r.first));
}

// Metres from the camera beyond which round things are drawn with their coarse meshes.
constexpr float kCoarseDistance = 30;
// Static scenery smaller than this share of its distance (about 8 pixels across on a
// 720-pixel screen at 60 degrees) is left out.
constexpr float kSmallestScenery = 0.012f;

// `item` as drawn with its coarse mesh: a copy kept for the pass (room made beforehand).
const DrawItem* Coarse(FrameState& f, const DrawItem& item) {
  if (item.coarseMesh < 0 || item.coarseMesh == item.mesh) return &item;
  DrawItem& copy = f.coarse.emplace_back(item);
  copy.mesh = item.coarseMesh;
  return &copy;
}

// Metres casters may stand outside the view's sphere toward the sun and still shade it
// (the tallest blocks).
constexpr float kCasterReach = 60;
// Metres the shadow map reaches past the view's sphere: the camera drives this far
// before the map's fixed layer is drawn again.
constexpr float kShadowMargin = 16;
// Frames after which the fixed layer is drawn again all the same.
constexpr int kShadowRedraw = 600;

// The sphere round a perspective camera's view out to kShadowDistance: its centre in
// the camera's eye space (on the axis, looking down -z) and radius. It depends only on
// the lens, so the shadows keep their size as the camera turns.
bool ViewSphere(const Camera& cam, float& centreDepth, float& radius) {
  const float n = std::max(cam.nearClipPlane, 1e-3f);
  const float far = std::min(cam.farClipPlane, Renderer::kShadowDistance);
  if (far <= n) return false;
  const float t = std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 170.0f)) * 0.5f);
  const float a = cam.aspect();
  // The point of the axis as far from the near corners as from the far ones.
  const float farHalf2 = (far * t) * (far * t) * (1 + a * a), nearHalf2 = (n * t) * (n * t) * (1 + a * a);
  centreDepth = std::clamp(0.5f * (far + n) + 0.5f * (farHalf2 - nearHalf2) / (far - n), n, far);
  radius = std::ceil(std::sqrt((far - centreDepth) * (far - centreDepth) + farHalf2));
  return true;
}

Matrix4 LightView(const Vector3& lightDirection) {
  const Vector3 l = glm::normalize(lightDirection);
  return glm::lookAt(Vector3(0), l, std::fabs(l.y) > 0.99f ? Vector3(0, 0, 1) : vec3::up);
}

// The shadow map round a light-space centre: an orthographic view along the light,
// kShadowMargin wider than the view's sphere, its centre on whole texels of the map so
// that the shadows hold still between placements.
ShadowMap PlaceShadow(const Matrix4& lightView, Vector3 c, float radius, int mapSize) {
  ShadowMap map;
  const float reach = radius + kShadowMargin;
  const float texel = 2 * reach / static_cast<float>(mapSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  const Matrix4 projection =
      glm::ortho(c.x - reach, c.x + reach, c.y - reach, c.y + reach, -c.z - reach - kCasterReach, -c.z + reach);
  map.on = true;
  map.viewProjection = projection * lightView;
  map.toTexture =
      glm::translate(Matrix4(1), Vector3(0.5f)) * glm::scale(Matrix4(1), Vector3(0.5f)) * map.viewProjection;
  map.texel = texel;
  map.fadeEnd = Renderer::kShadowDistance;
  map.fadeStart = Renderer::kShadowDistance * 0.8f;
  return map;
}

void DrawCasters(FrameState& f, Backend& out, const Camera& cam, const ShadowMap& map, bool fixed) {
  const Frustum light(map.viewProjection);
  f.casters.clear();
  f.coarse.clear();
  f.coarse.reserve(f.items.size());
  for (const DrawItem& item : f.items)
    if (item.fixed == fixed && !item.transparent && item.lit && cam.cullingMask.Contains(item.layer) &&
        light.Sees(item.centre, item.radius))
      f.casters.push_back(Coarse(f, item));
  out.BeginShadowMap(map, fixed);
  DrawInRuns(f.casters, [&](std::span<const DrawItem* const> run) {
    out.DrawShadowCasters(run);
    ++f.stats.shadowDrawCalls;
    f.stats.shadowTriangles += Triangles(*run.front()) * static_cast<long long>(run.size());
  });
  out.EndShadowMap();
}

// The shadow map for a perspective camera this frame. The fixed casters are drawn again
// only when the camera has gone further than the margin from where they were drawn, the
// sun has turned, the static renderers changed, or after kShadowRedraw frames; the
// moving ones are drawn every frame.
ShadowMap DrawShadowMap(FrameState& f, Backend& out, const Camera& cam, const Matrix4& cameraToWorld,
                        const Vector3& lightDirection) {
  float centreDepth = 0, radius = 0;
  const int size = out.shadowMapSize();
  if (size <= 0 || !ViewSphere(cam, centreDepth, radius)) return {};
  const Matrix4 lightView = LightView(lightDirection);
  const Vector3 centre = Vector3(lightView * cameraToWorld * Vector4(0, 0, -centreDepth, 1));
  std::size_t fixedCount = 0;
  for (const DrawItem& item : f.items) fixedCount += item.fixed ? 1 : 0;
  FrameState::FixedShadows& k = f.fixedShadows;
  const bool stale = !k.drawn || k.camera != &cam || k.light != lightDirection ||
                     k.generation != f.batches.generation() || k.count != fixedCount || ++k.frames >= kShadowRedraw ||
                     glm::length(Vector2(centre - k.centre)) > kShadowMargin * 0.75f ||
                     std::fabs(centre.z - k.centre.z) > kShadowMargin ||
                     k.map.texel != 2 * (radius + kShadowMargin) / size;
  if (stale) {
    k = {};
    k.drawn = true;
    k.camera = &cam;
    k.light = lightDirection;
    k.generation = f.batches.generation();
    k.count = fixedCount;
    k.centre = centre;
    k.map = PlaceShadow(lightView, centre, radius, size);
    DrawCasters(f, out, cam, k.map, true);
  }
  DrawCasters(f, out, cam, k.map, false);
  return k.map;
}

void DrawParticles(FrameState& f, Backend& out, const Camera& cam, const Frustum& view) {
  // The columns of the inverse view matrix are the camera's axes in world space. The third points
  // backwards, as the camera looks along its own -z, so it serves as the normal of every square.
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
      // A corner lies h * 1.414 from the centre, so 1.5 covers the square however it is turned.
      if (!view.Sees(p.position, h * 1.5f)) continue;
      const Color col = ps->ColorAt(p);
      const Vector3 a = p.position + (-right - up) * h, b = p.position + (right - up) * h;
      const Vector3 d = p.position + (right + up) * h, e = p.position + (-right + up) * h;
      // Two triangles share the diagonal a-d, both counter-clockwise seen from the camera.
      for (const Vector3& v : {a, b, d, a, d, e}) f.particleVertices.push_back({v, towardCamera, col});
      ++f.stats.particles;
    }
    if (f.particleVertices.empty()) continue;
    out.DrawTriangles(f.particleVertices, ps->lit);
    ++f.stats.drawCalls;
  }
}

void DrawCamera(FrameState& f, Backend& out, const Camera& cam, Lighting lighting) {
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
  // Past the fog's end only fog colour is seen: nothing there is drawn.
  const float reach = lighting.fog && !cam.orthographic ? lighting.fogEnd : std::numeric_limits<float>::infinity();

  if (f.shadows && !cam.orthographic && lighting.lightColor != Vector3(0))
    lighting.shadow = DrawShadowMap(f, out, cam, glm::inverse(worldToView), lighting.lightDirection);
  out.BeginCamera(pass, lighting);
  ++f.stats.cameras;

  f.opaque.clear();
  f.unshadowed.clear();
  f.transparent.clear();
  f.coarse.clear();
  f.coarse.reserve(f.items.size());
  const bool perspective = !cam.orthographic;
  for (const DrawItem& item : f.items) {
    if (!cam.cullingMask.Contains(item.layer)) continue;
    const float distance = glm::distance(item.centre, pass.cameraPosition);
    if (!view.Sees(item.centre, item.radius) || distance - item.radius > reach ||
        (perspective && item.fixed && item.radius < distance * kSmallestScenery)) {
      ++f.stats.culled;
      continue;
    }
    if (item.transparent) {
      f.transparent.emplace_back(glm::dot(item.centre - pass.cameraPosition, forward), &item);
      continue;
    }
    const DrawItem* drawn = perspective && distance - item.radius > kCoarseDistance ? Coarse(f, item) : &item;
    // Only what the shadows reach reads the shadow map.
    (lighting.shadow.on && distance - item.radius > lighting.shadow.fadeEnd ? f.unshadowed : f.opaque).push_back(drawn);
  }
  // Opaque renderers sharing a mesh go as the instances of one call.
  for (auto* list : {&f.opaque, &f.unshadowed}) {
    const bool shadowed = list == &f.opaque;
    DrawInRuns(
        *list,
        [&](std::span<const DrawItem* const> run) {
          out.Draw(run, shadowed);
          ++f.stats.drawCalls;
          f.stats.triangles += Triangles(*run.front()) * static_cast<long long>(run.size());
        },
        &pass.cameraPosition);
  }
  const RenderSettings& settings = RenderSettings::current();
  if (settings.sky && !cam.orthographic && cam.clearFlags == CameraClearFlags::SolidColor) {
    Sky sky;
    sky.zenith = Rgb(settings.skyZenith);
    sky.horizon = lighting.fog ? lighting.fogColor : Rgb(cam.clearColor);
    sky.toSun = -lighting.lightDirection;
    sky.sunColor = lighting.lightColor;
    out.DrawSky(pass, sky);
    ++f.stats.drawCalls;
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
bool Renderer::shadows() { return frame().shadows; }
void Renderer::shadows(bool on) {
  frame().shadows = on;
  frame().fixedShadows = {};
}

void Renderer::RenderFrame() {
  FrameState& f = frame();
  // Reset before the early returns, so a frame without a backend or camera reports zeros, not the
  // previous frame's numbers.
  f.stats = {};
  Backend* out = backend();
  if (!out) return;
  f.cameras.clear();
  for (Component* c : ActiveRegistry::ListFor(typeid(Camera)))
    if (auto* cam = static_cast<Camera*>(c); cam->enabled()) f.cameras.push_back(cam);
  if (f.cameras.empty()) return;
  // Cameras of lower depth draw first and higher ones over them; equal depths keep their order in
  // the registry.
  std::stable_sort(f.cameras.begin(), f.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Gathering and lighting are done once and shared by all cameras; only culling and sorting are
  // repeated for each.
  GatherRenderers(f, out->headless());
  const Lighting lighting = SceneLighting();
  for (const Camera* cam : f.cameras) DrawCamera(f, *out, *cam, lighting);
}

}  // namespace engine
