#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "render_fixture.h"

namespace engine {
namespace {

class RendererTest : public testing::DrawnHeadlessTest {
 protected:
  MeshRenderer& Box(Vector3 at, int layer = 0) {
    GameObject& g = GameObject::Create("Box");
    g.layer(layer);
    g.transform().position(at);
    return g.AddComponent<MeshRenderer>();
  }
  Camera& MakeCamera() { return GameObject::Create("Camera").AddComponent<Camera>(); }
};

TEST_F(RendererTest, CountsWhatEachCameraDraws) {
  Camera& main = MakeCamera();
  Box({0, 0, 10});
  Box({2, 0, 10});
  Box({0, 0, -10});       // behind the camera
  Box({0, 0, 10}, 8);     // on the mini-map's layer
  MeshRenderer& off = Box({0, 1, 10});
  off.enabled(false);
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().cameras, 1);
  EXPECT_EQ(Renderer::stats().drawCalls, 3);
  EXPECT_EQ(Renderer::stats().culled, 1);

  // A mini-map camera that sees only layer 8 adds one draw; the main one stops seeing it.
  main.cullingMask.value &= ~(1u << 8);
  Camera& map = MakeCamera();
  map.cullingMask = LayerMask::Of({8});
  map.rect = {0.75f, 0.75f, 0.25f, 0.25f};
  map.depth = 1;
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().cameras, 2);
  EXPECT_EQ(Renderer::stats().drawCalls, 3);

  map.enabled(false);
  main.gameObject().SetActive(false);
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().cameras, 0);
  EXPECT_EQ(Renderer::stats().drawCalls, 0);
}

TEST_F(RendererTest, ParticlesDrawAsOneBatchPerSystem) {
  MakeCamera();
  GameObject& g = GameObject::Create("Smoke");
  g.transform().position({0, 0, 10});
  auto& ps = g.AddComponent<ParticleSystem>();
  ps.Emit(40);
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().drawCalls, 1);
  EXPECT_GE(Renderer::stats().particles, 40);
}

TEST_F(RendererTest, NothingIsDrawnWhileTheDisplayIsClosed) {
  MakeCamera();
  Box({0, 0, 10});
  Display::Shutdown();
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().drawCalls, 0);
}

}  // namespace
}  // namespace engine
