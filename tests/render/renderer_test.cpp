#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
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
  Box({0, 0, -10});    // behind the camera
  Box({0, 0, 10}, 8);  // on the mini-map's layer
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
// of it (its neighbours drawn round it) and drawn on its own until it is as before. A
// mesh many static renderers share is left to instancing.
TEST_F(RendererTest, StaticRenderersDrawMergedUntilOneChanges) {
  MakeCamera();
  auto place = [this](PrimitiveType mesh, Vector3 at) -> MeshRenderer& {
    MeshRenderer& r = Box(at);
    r.mesh = mesh;
    r.isStatic = true;
    return r;
  };
  place(PrimitiveType::Box, {0, 0, 10});
  MeshRenderer& middle = place(PrimitiveType::Sphere, {2, 0, 10});
  place(PrimitiveType::Cylinder, {4, 0, 10});
  place(PrimitiveType::Cone, {0, 0, -200});  // a tile of its own, behind the camera
  auto calls = [] {
    Runtime::Step(1.0f / 60);
    return Renderer::stats().drawCalls;
  };
  EXPECT_EQ(calls(), 1) << "three meshes merged into one";
  EXPECT_EQ(Renderer::stats().culled, 1) << "the tile behind the camera";

  const Material look = middle.material;
  middle.material.transparent = true;  // as a faded building
  middle.material.color.a = 0.3f;
  EXPECT_EQ(calls(), 3) << "the meshes either side of it, and it blended on its own";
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
  place(PrimitiveType::Wedge, {2, 1, 10});  // a newcomer merges them all again
  EXPECT_EQ(calls(), 1);

  for (float x : {-4.0f, -2.0f, 2.0f, 6.0f}) place(PrimitiveType::Box, {x, 3, 10});
  calls();
  EXPECT_EQ(calls(), 2) << "the merged wedge and cylinder, and the five boxes as instances";

  Renderer::mergeStatic(false);
  EXPECT_EQ(calls(), 3) << "each mesh on its own";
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

// Round things beyond a few tens of metres are drawn with their coarse meshes, nothing
// wholly past the fog's end is drawn, and tiny static scenery far off is left out.
TEST_F(RendererTest, FarThingsAreDrawnCoarseOrNotAtAll) {
  MakeCamera();
  RenderSettings::current().fog = true;
  RenderSettings::current().fogStartDistance = 20;
  RenderSettings::current().fogEndDistance = 100;
  struct Case {
    const char* what;
    float z, size;
    bool isStatic;
    long long triangles;  // -1: fewer than the near sphere's, but some; -2: the near sphere's
  } cases[] = {{"near", 10, 1, false, -2},
               {"coarse", 60, 1, false, -1},
               {"past the fog", 120, 1, false, 0},
               {"tiny scenery", 90, 0.5f, true, 0},
               {"large scenery (merged, as it was)", 90, 8, true, -2}};
  const long long full = static_cast<long long>(BuildPrimitive(PrimitiveType::Sphere).indices.size() / 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshRenderer& r = Box({0, 0, c.z});
    r.mesh = PrimitiveType::Sphere;
    r.size = Vector3(c.size);
    r.isStatic = c.isStatic;
    Runtime::Step(1.0f / 60);
    const long long drawn = Renderer::stats().triangles;
    if (c.triangles == -1) {
      EXPECT_GT(drawn, 0);
      EXPECT_LT(drawn, full);
    } else {
      EXPECT_EQ(drawn, c.triangles == -2 ? full : c.triangles);
    }
    Runtime::Destroy(r.gameObject());
    Runtime::Step(1.0f / 60);
  }
}

// The shadow map's fixed layer (static renderers) is drawn once and again only when the
// camera has gone on past its margin; what moves is drawn into it every frame.
TEST_F(RendererTest, FixedShadowCastersAreDrawnAgainOnlyWhenTheCameraMovesOn) {
  Camera& cam = MakeCamera();
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().eulerAngles({50, 30, 0});
  sun.AddComponent<Light>();
  MeshRenderer& still = Box({0, 0, 10});
  still.isStatic = true;
  Box({2, 0, 10});  // moves
  Renderer::shadows(true);
  const long long box = 12;
  auto shadowTriangles = [] {
    Runtime::Step(1.0f / 60);
    return Renderer::stats().shadowTriangles;
  };
  EXPECT_EQ(shadowTriangles(), 2 * box) << "both layers";
  EXPECT_EQ(shadowTriangles(), box) << "the moving one only";
  cam.transform().position({0, 0, 5});
  EXPECT_EQ(shadowTriangles(), box) << "within the margin";
  cam.transform().position({0, 0, 40});
  EXPECT_EQ(shadowTriangles(), 2 * box) << "moved on: both layers again";
  EXPECT_EQ(shadowTriangles(), box);
  cam.orthographic = true;
  EXPECT_EQ(shadowTriangles(), 0) << "a mini-map draws no shadows";
  Renderer::shadows(false);
  EXPECT_EQ(shadowTriangles(), 0);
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
