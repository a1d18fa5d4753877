/*
 * Checks the mapping between world and screen points in both directions, and which camera counts
 * as the main one. MakeCamera places a camera by position and Euler angles, and the expected
 * pixels follow from the 1280x720 screen. Screen y grows upwards and z carries the depth.
 */
#include <gtest/gtest.h>

#include "support/engine_test_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/platform.h"

namespace engine {
namespace {

class CameraTest : public testing::EngineTest {
 protected:
  Camera& MakeCamera(Vector3 at, Vector3 euler) {
    GameObject& g = GameObject::Create("Camera");
    g.transform().position(at);
    g.transform().eulerAngles(euler);
    return g.AddComponent<Camera>();
  }
};

// Without an open display the screen is the headless default 1280x720.
TEST_F(CameraTest, WorldToScreenFollowsTheGameConvention) {
  struct Case {
    const char* what;
    Vector3 cameraAt, cameraEuler, world;
    // -1: less than the centre, 0: at the centre, +1: more
    int sideX, sideY;
    float depth;
  };
  // Depth is measured along the camera's forward, not as the distance to the point: (3, 0, 10)
  // gives 10, and a point behind the camera gives a negative value. Turned 90 degrees about y, the
  // camera looks along +x and has -z on its right.
  const Case cases[] = {
      {"ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 0, 0, 10},
      {"right", {0, 0, 0}, {0, 0, 0}, {3, 0, 10}, +1, 0, 10},
      {"left", {0, 0, 0}, {0, 0, 0}, {-3, 0, 10}, -1, 0, 10},
      {"above", {0, 0, 0}, {0, 0, 0}, {0, 3, 10}, 0, +1, 10},
      {"below", {0, 0, 0}, {0, 0, 0}, {0, -3, 10}, 0, -1, 10},
      {"camera turned to +x, point on +x", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, 0, 0, 10},
      {"camera turned to +x, point ahead-right (-z)", {0, 0, 0}, {0, 90, 0}, {10, 0, -3}, +1, 0, 10},
      {"moved camera", {5, 2, -4}, {0, 0, 0}, {5, 2, 6}, 0, 0, 10},
      {"behind", {0, 0, 0}, {0, 0, 0}, {0, 0, -10}, 0, 0, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Camera& cam = MakeCamera(c.cameraAt, c.cameraEuler);
    const Vector3 s = cam.WorldToScreenPoint(c.world);
    // Half a pixel either way still counts as the centre, which absorbs rounding.
    auto side = [](float v, float centre) { return std::fabs(v - centre) < 0.5f ? 0 : (v > centre ? 1 : -1); };
    EXPECT_EQ(side(s.x, 640), c.sideX) << s.x;
    EXPECT_EQ(side(s.y, 360), c.sideY) << s.y;
    EXPECT_NEAR(s.z, c.depth, 1e-3f);
    // Keeps the cameras of earlier rows from staying active beside the next one.
    cam.gameObject().SetActive(false);
  }
}

TEST_F(CameraTest, ScreenPointsUseTheViewportAndProjection) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // A 90 degree view: a point at 45 degrees up lands on the top edge.
  cam.fieldOfView = 90;
  // Half of 90 degrees is 45, where height equals depth, so (0, 10, 10) sits exactly on the edge.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 10, 10}).y, 720, 0.01f);
  // The mini-map corner: the centre of its view is the centre of its rectangle.
  cam.rect = {0.75f, 0.0f, 0.25f, 0.25f};
  const Vector3 s = cam.WorldToScreenPoint({0, 0, 10});
  // The rectangle spans x from 960 to 1280, centre 1120, and y from 0 to 180, centre 90, counted
  // from the bottom of the screen.
  EXPECT_NEAR(s.x, 1120, 0.01f);
  EXPECT_NEAR(s.y, 90, 0.01f);
  // Orthographic: size is half the height in metres, whatever the distance.
  cam.rect = {};
  cam.orthographic = true;
  cam.orthographicSize = 5;
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 5, 100}).y, 720, 0.01f);
  // -2.5 is half of the size 5 below the centre, so it lands half of 360 pixels down, at 180,
  // although the depth differs from the point above.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, -2.5f, 3}).y, 180, 0.01f);
}

TEST_F(CameraTest, RayThroughAScreenPointComesBackToIt) {
  Camera& cam = MakeCamera({1, 2, 3}, {20, 30, 0});
  for (Vector3 screen : {Vector3(640, 360, 0), Vector3(100, 600, 0), Vector3(1200, 50, 0)}) {
    const ScreenRay ray = cam.ScreenPointToRay(screen);
    // Any point in front along the ray should project to the same pixel, so 25 m is an arbitrary
    // choice.
    const Vector3 back = cam.WorldToScreenPoint(ray.origin + ray.direction * 25.0f);
    EXPECT_NEAR(back.x, screen.x, 0.05f);
    EXPECT_NEAR(back.y, screen.y, 0.05f);
    EXPECT_GT(back.z, 0);
  }
  // The centre of the screen must look straight along the camera's forward.
  EXPECT_NEAR(glm::dot(cam.ScreenPointToRay({640, 360, 0}).direction, cam.transform().forward()), 1, 1e-4f);
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedOne) {
  Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0});
  // With no tagged camera, an untagged one still serves.
  EXPECT_EQ(Camera::main(), &first);
  Camera& tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
  tagged.gameObject().tag("MainCamera");
  EXPECT_EQ(Camera::main(), &tagged);
  tagged.enabled(false);
  // A disabled camera loses its claim in spite of the tag.
  EXPECT_EQ(Camera::main(), &first);
}

}  // namespace
}  // namespace engine
