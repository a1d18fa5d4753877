// What the renderer hands to the drawing back end: the GL one in a window, the null one
// headless. Internal to engine/render.
#pragma once
#include <memory>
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
  virtual void BeginCamera(const CameraPass& pass, const Lighting& lighting) = 0;
  virtual void Draw(const DrawItem& item) = 0;
  // Unlit or lit triangles in world space with per-vertex colours, blended.
  virtual void DrawTriangles(const std::vector<MeshVertex>& vertices, bool lit) = 0;
};

class NullBackend final : public Backend {
 public:
  void BeginCamera(const CameraPass&, const Lighting&) override {}
  void Draw(const DrawItem&) override {}
  void DrawTriangles(const std::vector<MeshVertex>&, bool) override {}
};

// Needs a current GL 3.3 core context; throws std::runtime_error when a shader fails.
std::unique_ptr<Backend> MakeGLBackend();

// The back end the renderer draws with; null until the display opens.
void SetBackend(std::unique_ptr<Backend> backend);
Backend* backend();

}  // namespace engine::render_impl
