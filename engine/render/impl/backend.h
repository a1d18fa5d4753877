// What the renderer hands to the drawing back end: the GL one in a window, the null one
// headless. Internal to engine/render.
#pragma once
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"

namespace engine::render_impl {

// The sun's shadow for one camera: a depth map seen along the light, fitted round what
// the camera sees near it.
struct ShadowMap {
  bool on = false;
  Matrix4 viewProjection{1};         // world to the map's clip space
  Matrix4 toTexture{1};              // world to the map's texture coordinates and depth
  float texel = 0;                   // metres one texel of the map spans
  float fadeStart = 0, fadeEnd = 0;  // metres from the camera: shadows thin out and end
};

struct Lighting {
  Vector3 lightDirection{0, -1, 0};  // the way the light travels, unit length
  Vector3 lightColor{0, 0, 0};       // colour times intensity; black without a light
  Vector3 ambient{0, 0, 0};
  bool fog = false;
  Vector3 fogColor{0, 0, 0};
  float fogStart = 0, fogEnd = 1;
  ShadowMap shadow;
};

// A sky behind everything drawn: the horizon's colour rising to the zenith's, and a glow
// round the sun.
struct Sky {
  Vector3 zenith{0, 0, 0}, horizon{0, 0, 0};
  Vector3 toSun{0, 1, 0};  // unit length
  Vector3 sunColor{0, 0, 0};
};

struct CameraPass {
  int viewport[4] = {0, 0, 1, 1};  // pixels from the bottom-left: x, y, width, height
  CameraClearFlags clear = CameraClearFlags::SolidColor;
  Color clearColor;
  Matrix4 viewProjection{1};
  Vector3 cameraPosition{0, 0, 0};
  int samples = 0;  // of the target the pass draws into: multisampled edges when above 1
};

struct DrawItem {
  int mesh = 0;
  int coarseMesh = -1;  // drawn far off and into shadow maps instead; -1: the mesh itself
  int firstIndex = 0;   // the part of the mesh's triangles drawn
  int indexCount = -1;  // -1: to the end
  Matrix4 model{1};
  glm::mat3 normalMatrix{1};
  Color color;
  bool lit = true;
  bool transparent = false;
  int layer = 0;
  Vector3 centre{0, 0, 0};  // world bounding sphere
  float radius = 0;
  bool fixed = false;  // a static renderer or merged chunk: never moves; left out of a view when tiny
};

class Backend {
 public:
  virtual ~Backend() = default;
  // True when nothing reaches a screen: no vertex data is worth building.
  virtual bool headless() const { return false; }
  // Texels a side of the shadow map; 0 when there is none.
  virtual int shadowMapSize() const = 0;
  virtual void BeginCamera(const CameraPass& pass, const Lighting& lighting) = 0;
  // One draw call for all `items`: the same mesh, index range, lit flag and blending,
  // each with its own placement and colour; `shadowed` false leaves out the shadow map's
  // reads (things out of the shadows' reach).
  virtual void Draw(std::span<const DrawItem* const> items, bool shadowed = true) = 0;
  // Unlit or lit triangles in world space with per-vertex colours, blended.
  virtual void DrawTriangles(const std::vector<MeshVertex>& vertices, bool lit) = 0;
  // The shadow map, in two layers of one placement: the fixed casters, drawn only when
  // the placement or they change (begun with `fixed` true: cleared), and each frame the
  // moving casters over a copy of them (begun with `fixed` false). Casters go as
  // instanced calls like Draw's; the camera pass after it reads the moving layer when its
  // lighting says so.
  virtual void BeginShadowMap(const ShadowMap& map, bool fixed) = 0;
  virtual void DrawShadowCasters(std::span<const DrawItem* const> items) = 0;
  virtual void EndShadowMap() = 0;
  // Over the background of the camera pass begun last (after its opaque items).
  virtual void DrawSky(const CameraPass& pass, const Sky& sky) = 0;
};

class NullBackend final : public Backend {
 public:
  bool headless() const override { return true; }
  int shadowMapSize() const override { return 1024; }
  void BeginCamera(const CameraPass&, const Lighting&) override {}
  void Draw(std::span<const DrawItem* const>, bool) override {}
  void DrawTriangles(const std::vector<MeshVertex>&, bool) override {}
  void BeginShadowMap(const ShadowMap&, bool) override {}
  void DrawShadowCasters(std::span<const DrawItem* const>) override {}
  void EndShadowMap() override {}
  void DrawSky(const CameraPass&, const Sky&) override {}
};

// Needs a current GL 3.3 core (or ES 3.0) context; throws std::runtime_error when a
// shader fails. `shadowMapSize`: texels a side.
std::unique_ptr<Backend> MakeGLBackend(int shadowMapSize = 1024);

// The back end the renderer draws with; null until the display opens.
void SetBackend(std::unique_ptr<Backend> backend);
Backend* backend();

}  // namespace engine::render_impl
