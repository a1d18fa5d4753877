// The frame's drawing: one pass over the active mesh renderers, then each enabled camera
// in depth order draws the renderers and particle systems of its culling mask (opaque
// first, those sharing a mesh as the instances of one draw call, then the sky, then
// transparent far to near). A perspective camera first draws the sun's shadow map,
// fitted round what it sees within kShadowDistance; a camera with fog draws nothing
// wholly past the fog's end. Renderers marked static are merged into a few meshes per
// tile of the ground.
// Runs in Stage::Render once the display is open; headless (when asked to) it counts the
// same draw calls, drawing nothing and building no merged vertices.
#pragma once

namespace engine {

struct RenderStats {
  int cameras = 0;    // cameras drawn
  int drawCalls = 0;  // calls handed to the GPU (or the null back end): meshes with their instances, particle batches
  int culled = 0;     // renderers or merged chunks outside a camera's view, per camera
  int particles = 0;  // particles drawn
  long long triangles = 0;        // of meshes drawn, every instance counted
  int shadowDrawCalls = 0;        // into the shadow maps
  long long shadowTriangles = 0;  // of the shadow maps' casters, every instance counted
};

class Renderer {
 public:
  // The figures of the last frame drawn.
  static const RenderStats& stats();
  // Static renderers merged (the default), or each drawn on its own: the same picture.
  static bool mergeStatic();
  static void mergeStatic(bool on);
  // The sun's shadows (off until turned on; the display sets them from render.shadows).
  static bool shadows();
  static void shadows(bool on);
  // Metres from a camera its shadows reach; they thin out over the last fifth.
  static constexpr float kShadowDistance = 50;
  static void RenderFrame();
};

}  // namespace engine
