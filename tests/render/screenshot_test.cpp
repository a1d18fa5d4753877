// Drawing in a real window (run under Xvfb with Mesa's software GL): scenes are rendered,
// saved as PNG and the saved pixels are checked.
#include <gtest/gtest.h>
#include <imgui.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/engine_test_fixture.h"
#include "support/temp_dir.h"
#include "support/window.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/models.h"
#include "engine/render/particle_system.h"
#include "engine/render/platform.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {
namespace {

// A decoded picture: rows of four bytes per pixel without padding, top row first. It holds no
// pixels when the file could not be read.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // x, y from the top-left, as stored in the file
  Color At(int x, int y) const {
    // x and y must lie inside the picture. In one 640 wide, pixel (630, 10) starts at byte (10 *
    // 640 + 630) * 4 = 28120. The cast makes the whole product std::size_t.
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
};

// Alpha is left out of the comparison. The default tolerance is about five steps of an 8-bit
// channel.
bool Near(const Color& a, const Color& b, float tolerance = 0.02f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

std::string Show(const Color& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class ScreenshotTest : public testing::EngineTest {
 protected:
  // Runs after a skipped test too, so the display is shut down here even when no test window could
  // be opened. It closes before the engine's own teardown.
  void TearDown() override {
    Display::Shutdown();
    EngineTest::TearDown();
  }
  // Renders a couple of frames and saves the last one.
  Image Shoot(const std::string& name) {
    const std::filesystem::path file = dir_ / name;
    bool saved = false;
    std::string error;
    // The scene gets two frames before the capture is requested; the request is then served by the
    // frame stepped after it.
    Runtime::StepFrames(2);
    // The callback writes to locals of this function by reference, so the frame that calls it has
    // to run before the function returns. If it is not called, saved stays false and the check
    // below fails.
    Screenshot::Capture(file.string(), [&](bool ok, const std::string& e) {
      saved = ok;
      error = e;
    });
    Runtime::StepFrames(1);
    EXPECT_TRUE(saved) << error;
    Image img;
    int channels = 0;
    // The final 4 asks the decoder for RGBA whatever the file holds, which is what At's stride of
    // four bytes relies on. The file's own channel count goes into channels and is not used.
    unsigned char* data = stbi_load(file.string().c_str(), &img.w, &img.h, &channels, 4);
    if (!data) {
      // A function that returns a value cannot use the ASSERT macros, so the failure is recorded
      // and the return is written out.
      ADD_FAILURE() << "cannot read back " << file;
      return img;
    }
    img.rgba.assign(data, data + static_cast<std::size_t>(img.w) * img.h * 4);
    stbi_image_free(data);
    return img;
  }
  MeshRenderer& Box(Vector3 at, Vector3 size, Color c, int layer = 0) {
    GameObject& g = GameObject::Create("Box");
    g.layer(layer);
    g.transform().position(at);
    auto& r = g.AddComponent<MeshRenderer>();
    r.size = size;
    r.material = {c, false, false};
    return r;
  }
  testing::TempDir dir_;  // the saved pictures; ERRAND_KEEP_TEST_DIRS=1 keeps them to look at
};

TEST_F(ScreenshotTest, BoxSkyLabelAndMiniMapLandOnTheRightPixels) {
  // OpenTestWindow returns the reason it could not open a window, or an empty string once it has.
  // Without a window the test is skipped, not failed.
  if (const std::string why = testing::OpenTestWindow(640, 360); !why.empty()) GTEST_SKIP() << why;
  ASSERT_FALSE(Display::isHeadless());
  const Color sky{0.53f, 0.75f, 0.92f, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
  const Color mapGround{0.1f, 0.1f, 0.1f, 1};
  auto& main = GameObject::Create("Main").AddComponent<Camera>();
  main.clearColor = sky;
  // Clears layer 8 from this camera's mask, the layer the map camera is limited to. Each box is
  // therefore drawn by one camera, which the draw count below depends on.
  main.cullingMask.value &= ~(1u << 8);
  MeshRenderer& box = Box({0, 0, 5}, {2, 2, 2}, red);
  // Seen only by the mini-map camera, which looks down on it from above.
  Box({0, -100, 0}, {4, 1, 4}, yellow, 8);
  GameObject& mapCam = GameObject::Create("MiniMap");
  // Ten units above the yellow box; the 90 degree pitch turns the view straight down.
  mapCam.transform().position({0, -90, 0});
  mapCam.transform().eulerAngles({90, 0, 0});
  auto& map = mapCam.AddComponent<Camera>();
  map.cullingMask = LayerMask::Of({8});
  // Fractions of the window, measured from the bottom-left. At 640 by 360 this covers columns 480
  // to 639 and, counted from the top as in the saved file, rows 270 to 359. Its middle is
  // therefore (560, 315), where yellow is expected below.
  map.rect = {0.75f, 0.0f, 0.25f, 0.25f};
  map.depth = 1;
  map.orthographic = true;
  map.orthographicSize = 5;
  map.clearColor = mapGround;
  const int label = Display::AddOverlayPass(
      0, [] { ImGui::GetForegroundDrawList()->AddText(ImVec2(10, 10), IM_COL32(255, 255, 255, 255), "ERRAND CITY"); });

  const Image first = Shoot("render_test_box.png");
  // The size has to be right before pixels are read at fixed positions.
  ASSERT_EQ(first.w, 640);
  ASSERT_EQ(first.h, 360);
  EXPECT_EQ(Renderer::stats().cameras, 2);
  EXPECT_EQ(Renderer::stats().drawCalls, 2);
  EXPECT_TRUE(Near(first.At(630, 10), sky)) << Show(first.At(630, 10));
  EXPECT_TRUE(Near(first.At(320, 180), red)) << Show(first.At(320, 180));
  // Bottom-right quarter is the mini-map: its own clear colour at its edge, the box in its middle.
  EXPECT_TRUE(Near(first.At(484, 355), mapGround)) << Show(first.At(484, 355));
  EXPECT_TRUE(Near(first.At(560, 315), yellow)) << Show(first.At(560, 315));
  int marked = 0;
  // Counts the pixels that differ from the sky in a 112 by 18 area around the label. Exact glyph
  // shapes are not compared, so the test does not depend on how the font is rasterised.
  for (int y = 8; y < 26; ++y)
    for (int x = 8; x < 120; ++x) marked += !Near(first.At(x, y), sky, 0.1f);
  EXPECT_GT(marked, 30) << "the ImGui label left no mark";

  box.material.color = blue;  // swapped at run time
  const Image second = Shoot("render_test_box_blue.png");
  EXPECT_TRUE(Near(second.At(320, 180), blue)) << Show(second.At(320, 180));
  Display::RemoveOverlayPass(label);
}

TEST_F(ScreenshotTest, UnwritablePathIsReportedAndLeavesNoFile) {
  if (const std::string why = testing::OpenTestWindow(160, 90); !why.empty()) GTEST_SKIP() << why;
  GameObject::Create("Main").AddComponent<Camera>();
  std::string error;
  Screenshot::Capture("/nonexistent-dir/shot.png", [&](bool ok, const std::string& e) {
    EXPECT_FALSE(ok);
    error = e;
  });
  Runtime::StepFrames(1);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir/shot.png.partial"));
}

// Only a new name or a picture file is written over: never a device, a pipe or a folder.
TEST(ScreenshotPathTest, OnlyANewNameOrARegularFileIsTaken) {
  const testing::TempDir dir;
  std::ofstream(dir / "old.png") << "old picture";
  ::mkfifo((dir / "pipe").c_str(), 0600);
  // The link has an ordinary name inside an ordinary folder; it is what it leads to that makes it
  // unacceptable.
  std::filesystem::create_symlink("/dev/null", dir / "link-to-device");
  struct Case {
    std::string path;
    bool taken;
  } cases[] = {{(dir / "new.png").string(), true},
               {(dir / "old.png").string(), true},
               {"/dev/full", false},
               {(dir / "pipe").string(), false},
               {dir.path().string(), false},
               {(dir / "link-to-device").string(), false},
               {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Refusal gives the reason a path is turned down, and an empty string when it may be written.
    EXPECT_EQ(Screenshot::Refusal(c.path).empty(), c.taken) << Screenshot::Refusal(c.path);
    if (c.taken) continue;
    // Refused at once, with or without a display.
    bool called = false;
    // called becomes true only if the callback arrives with ok false. No frame is stepped here, so
    // it has to arrive before Capture returns.
    Screenshot::Capture(c.path, [&](bool ok, const std::string&) { called = !ok; });
    EXPECT_TRUE(called);
  }
}

// A small street: road, pavement, buildings, a car, a tree, a person and some smoke, lit
// and fogged. The picture is kept as docs/render-test-scene.png.
TEST_F(ScreenshotTest, StreetSceneLooksLikeAStreet) {
  if (const std::string why = testing::OpenTestWindow(); !why.empty()) GTEST_SKIP() << why;
  auto place = [](const char* name, Vector3 at, Vector3 euler = {0, 0, 0}) -> GameObject& {
    GameObject& g = GameObject::Create(name);
    g.transform().position(at);
    g.transform().eulerAngles(euler);
    return g;
  };
  auto& cam = place("Camera", {-4, 5, -12}, {14, 20, 0}).AddComponent<Camera>();
  cam.clearColor = {0.55f, 0.75f, 0.95f, 1};
  place("Sun", {0, 10, 0}, {50, -30, 0}).AddComponent<Light>();
  // The fog has the same colour as the camera's clear colour, so distant things fade into the sky
  // instead of standing out against it.
  RenderSettings::current().fog = true;
  RenderSettings::current().fogColor = {0.55f, 0.75f, 0.95f, 1};
  RenderSettings::current().fogStartDistance = 30;
  RenderSettings::current().fogEndDistance = 120;

  // The flat surfaces are layered: grass 0.02 below the road, stripes 0.01 above it. At equal
  // heights they would compete for the same depth and flicker.
  auto& ground = place("Grass", {0, -0.02f, 30}).AddComponent<MeshRenderer>();
  ground.mesh = PrimitiveType::Plane;
  ground.size = {200, 1, 200};
  ground.material.color = {0.35f, 0.6f, 0.3f, 1};
  auto& road = place("Road", {0, 0, 30}).AddComponent<MeshRenderer>();
  road.mesh = PrimitiveType::Plane;
  road.size = {8, 1, 200};
  road.material.color = {0.25f, 0.25f, 0.27f, 1};
  for (float z = 0; z < 120; z += 6) {
    auto& stripe = place("Stripe", {0, 0.01f, z}).AddComponent<MeshRenderer>();
    stripe.mesh = PrimitiveType::Plane;
    stripe.size = {0.25f, 1, 2.5f};
    stripe.material = {{0.95f, 0.95f, 0.9f, 1}, false, false};
  }
  const Color walls[] = {{0.85f, 0.55f, 0.4f, 1}, {0.9f, 0.85f, 0.7f, 1}, {0.6f, 0.7f, 0.85f, 1}};
  for (int i = 0; i < 6; ++i) {
    // Heights cycle through 9, 13 and 17. The building with i = 4 is 13 high and stands at z = 52.
    const Vector3 size{8, 9.0f + 4.0f * (i % 3), 8};
    auto& b = place("Building", {11, 0, 4.0f + 12.0f * i}, {0, -90, 0}).AddComponent<MeshRenderer>();
    b.model = models::Building(size, walls[i % 3]);
  }
  place("Car", {-1.8f, 0, 6}, {0, 10, 0}).AddComponent<MeshRenderer>().model = models::Car({0.85f, 0.1f, 0.1f, 1});
  place("Car", {1.8f, 0, 20}, {0, 180, 0}).AddComponent<MeshRenderer>().model = models::Car({0.1f, 0.3f, 0.85f, 1});
  for (float z : {2.0f, 14.0f, 26.0f}) place("Tree", {-7, 0, z}).AddComponent<MeshRenderer>().model = models::Tree();
  GameObject& person = place("Person", {-4.8f, 0, 3}, {0, 90, 0});
  models::BuildPerson(person, {0.9f, 0.7f, 0.1f, 1}, {0.2f, 0.25f, 0.4f, 1});
  auto& smoke = place("Smoke", {-1.8f, 0.4f, 4}, {-60, 0, 0}).AddComponent<ParticleSystem>();
  smoke.startColor = {0.6f, 0.6f, 0.6f, 0.8f};
  smoke.endColor = {0.9f, 0.9f, 0.9f, 0};
  smoke.rateOverTime = 40;
  smoke.startSpeed = 1.5f;
  // Gives the smoke time to build up before the picture is taken.
  Runtime::StepFrames(30);

  const Image img = Shoot("render_test_scene.png");
  ASSERT_EQ(img.w, 1280);
  // Sky at the top, road below the middle, and the lit sides of things differ from their tops.
  EXPECT_TRUE(Near(img.At(100, 5), cam.clearColor, 0.05f)) << Show(img.At(100, 5));
  // The road's colour is almost grey, so red and blue must stay close together and fairly dark.
  // The limits leave room for lighting and fog, which shift the exact value.
  const Color roadPixel = img.At(560, 700);
  EXPECT_LT(std::fabs(roadPixel.r - roadPixel.b), 0.08f) << Show(roadPixel);
  EXPECT_LT(roadPixel.r, 0.5f) << Show(roadPixel);
  int distinct = 0;
  // No pixel can have negative channels, so the first sample always counts.
  Color last{-1, -1, -1, 1};
  // Takes 160 samples across one row. Each is compared with the last counted colour, not with its
  // neighbour, so a slow gradient counts again once it has drifted more than 0.05.
  for (int x = 0; x < 1280; x += 8)
    if (!Near(img.At(x, 420), last, 0.05f)) {
      ++distinct;
      last = img.At(x, 420);
    }
  EXPECT_GT(distinct, 8) << "the street row is nearly one colour";
}

// A tall box in the sun: with shadows on, the ground on its side away from the sun is
// darker than with them off while open ground keeps its colour; with the sky on, the top
// of the picture shades from the zenith's colour toward the horizon's.
TEST_F(ScreenshotTest, ShadowFallsBehindABoxAndTheSkyShades) {
  if (const std::string why = testing::OpenTestWindow(640, 360); !why.empty()) GTEST_SKIP() << why;
  GameObject& eye = GameObject::Create("Camera");
  eye.transform().position({0, 8, -14});
  eye.transform().eulerAngles({22, 0, 0});
  Camera& cam = eye.AddComponent<Camera>();
  cam.clearColor = {0.6f, 0.8f, 0.95f, 1};
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().eulerAngles({50, 180, 0});  // down and toward the camera, along -z
  sun.AddComponent<Light>();
  auto& ground = GameObject::Create("Ground").AddComponent<MeshRenderer>();
  ground.mesh = PrimitiveType::Plane;
  ground.size = {200, 1, 200};
  ground.material.color = {0.7f, 0.7f, 0.7f, 1};
  GameObject& tower = GameObject::Create("Tower");
  tower.transform().position({0, 3, 0});
  tower.AddComponent<MeshRenderer>().size = {2, 6, 2};
  RenderSettings::current().sky = true;

  // The box's top throws its shadow about 5 m along -z; 8 m to the side is in the open.
  const auto pixel = [&](const Image& img, Vector3 world) {
    const Vector3 p = cam.WorldToScreenPoint(world);
    return img.At(static_cast<int>(p.x), img.h - 1 - static_cast<int>(p.y));
  };
  const Vector3 shaded{0, 0, -3.5f}, open{8, 0, -3.5f};
  Renderer::shadows(false);
  const Image without = Shoot("no_shadows.png");
  Renderer::shadows(true);
  const Image with = Shoot("shadows.png");
  ASSERT_EQ(with.w, 640);
  EXPECT_LT(pixel(with, shaded).r, pixel(without, shaded).r - 0.1f)
      << Show(pixel(with, shaded)) << " against " << Show(pixel(without, shaded));
  EXPECT_TRUE(Near(pixel(with, open), pixel(without, open), 0.03f))
      << Show(pixel(with, open)) << " against " << Show(pixel(without, open));
  const Color top = with.At(320, 0), lower = with.At(320, 60);
  EXPECT_FALSE(Near(top, lower, 0.02f)) << "a flat sky: " << Show(top);
  EXPECT_LT(top.r, lower.r) << "the zenith is deeper than the horizon";
}

}  // namespace
}  // namespace engine
