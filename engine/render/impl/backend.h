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

struct Lighting {
  Vector3 lightDirection{0, -1, 0};  // the way the light travels, unit length
  Vector3 lightColor{0, 0, 0};       // colour times intensity; black without a light
  Vector3 ambient{0, 0, 0};
  bool fog = false;
  Vector3 fogColor{0, 0, 0};
  float fogStart = 0, fogEnd = 1;
};

struct CameraPass {
  int viewport[4] = {0, 0, 1, 1};  // pixels from the bottom-left: x, y, width, height
  CameraClearFlags clear = CameraClearFlags::SolidColor;
  Color clearColor;
  Matrix4 viewProjection{1};
  Vector3 cameraPosition{0, 0, 0};
};

struct DrawItem {
  int mesh = 0;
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
};

class Backend {
 public:
  virtual ~Backend() = default;
  // True when nothing reaches a screen: no vertex data is worth building.
  virtual bool headless() const { return false; }
  virtual void BeginCamera(const CameraPass& pass, const Lighting& lighting) = 0;
  // One draw call for all `items`: the same mesh, index range, lit flag and blending,
  // each with its own placement and colour.
  virtual void Draw(std::span<const DrawItem* const> items) = 0;
  // Unlit or lit triangles in world space with per-vertex colours, blended.
  virtual void DrawTriangles(const std::vector<MeshVertex>& vertices, bool lit) = 0;
};

class NullBackend final : public Backend {
 public:
  bool headless() const override { return true; }
  void BeginCamera(const CameraPass&, const Lighting&) override {}
  void Draw(std::span<const DrawItem* const>) override {}
  void DrawTriangles(const std::vector<MeshVertex>&, bool) override {}
};

// Needs a current GL 3.3 core context; throws std::runtime_error when a shader fails.
std::unique_ptr<Backend> MakeGLBackend();

// The back end the renderer draws with; null until the display opens.
void SetBackend(std::unique_ptr<Backend> backend);
Backend* backend();

}  // namespace engine::render_impl
