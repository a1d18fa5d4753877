// The frame's drawing: one pass over the active mesh renderers, then each enabled camera
// in depth order draws the renderers and particle systems of its culling mask (opaque
// first, then transparent far to near). Runs in Stage::Render once the display is open;
// headless it does the same work and counts the same draw calls, drawing nothing.
#pragma once

namespace engine {

struct RenderStats {
  int cameras = 0;     // cameras drawn
  int drawCalls = 0;   // meshes and particle batches handed to the GPU (or the null back end)
  int culled = 0;      // renderers outside a camera's view, per camera
  int particles = 0;   // particles drawn
};

class Renderer {
 public:
  // The figures of the last frame drawn.
  static const RenderStats& stats();
  static void RenderFrame();
};

}  // namespace engine
