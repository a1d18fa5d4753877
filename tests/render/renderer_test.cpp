#include <gtest/gtest.h>

#include <vector>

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
  EXPECT_EQ(Renderer::stats().drawCalls, 1) << "the three boxes in view are instances of one call";
  EXPECT_EQ(Renderer::stats().culled, 1);

  // A mini-map camera that sees only layer 8 adds one draw; the main one stops seeing it.
  main.cullingMask.value &= ~(1u << 8);
  Camera& map = MakeCamera();
  map.cullingMask = LayerMask::Of({8});
  map.rect = {0.75f, 0.75f, 0.25f, 0.25f};
  map.depth = 1;
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().cameras, 2);
  EXPECT_EQ(Renderer::stats().drawCalls, 2);

  map.enabled(false);
  main.gameObject().SetActive(false);
  Runtime::Step(1.0f / 60);
  EXPECT_EQ(Renderer::stats().cameras, 0);
  EXPECT_EQ(Renderer::stats().drawCalls, 0);
}

// Static renderers near each other draw as one merged mesh; one that changes is left out
// of it (its neighbours drawn round it) and drawn on its own until it is as before.
TEST_F(RendererTest, StaticRenderersDrawMergedUntilOneChanges) {
  MakeCamera();
  std::vector<MeshRenderer*> row;
  for (float x : {0.0f, 2.0f, 4.0f}) row.push_back(&Box({x, 0, 10}));
  MeshRenderer& ball = Box({6, 0, 10});
  ball.mesh = PrimitiveType::Sphere;
  row.push_back(&ball);
  MeshRenderer& behind = Box({0, 0, -200});  // a tile of its own, out of view
  for (MeshRenderer* r : row) r->isStatic = true;
  behind.isStatic = true;
  auto calls = [] {
    Runtime::Step(1.0f / 60);
    return Renderer::stats().drawCalls;
  };
  EXPECT_EQ(calls(), 1) << "a box mesh and a sphere mesh, merged";
  EXPECT_EQ(Renderer::stats().culled, 1) << "the tile behind the camera";

  MeshRenderer& middle = *row[1];
  const Material look = middle.material;
  middle.material.transparent = true;  // as a faded building
  middle.material.color.a = 0.3f;
  EXPECT_EQ(calls(), 3) << "the boxes either side of it, and it blended on its own";
  middle.material = look;
  EXPECT_EQ(calls(), 1);

  middle.material.color = {1, 0, 0, 1};  // another opaque look: merged again with it
  EXPECT_EQ(calls(), 1);
  middle.enabled(false);
  EXPECT_EQ(calls(), 2);
  middle.enabled(true);
  Runtime::Destroy(middle.gameObject());  // gone at the end of this frame
  calls();
  EXPECT_EQ(calls(), 2) << "its place in the merge stays empty";
  Box({2, 1, 10}).isStatic = true;  // a newcomer merges them all again
  EXPECT_EQ(calls(), 1);

  Renderer::mergeStatic(false);
  EXPECT_EQ(calls(), 2) << "each on its own: boxes as instances of one call, the sphere";
  Renderer::mergeStatic(true);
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
