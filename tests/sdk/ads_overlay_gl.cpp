// The rewarded-video overlay drawn over a city scene in a real window (run under Xvfb
// with Mesa's software GL): the saved pixels show the shaded game and the card.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "support/engine_test_fixture.h"
#include "support/scoped_setting.h"
#include "support/temp_dir.h"
#include "support/window.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/platform.h"
#include "engine/render/screenshot.h"
#include "sdk/ads/mediation.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {
namespace {

using engine::testing::ScopedSetting;

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  Color At(int x, int y) const {  // from the top-left
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  }
};

bool Near(const Color& a, const Color& b, float tolerance = 0.04f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

void Box(Vector3 at, Vector3 size, Color c) {
  GameObject& g = GameObject::Create("Box");
  g.transform().position(at);
  auto& r = g.AddComponent<MeshRenderer>();
  r.size = size;
  r.material = {c, true, false};
}

// A street between blocks, a car on it, seen from behind and above.
void City() {
  GameObject& cam = GameObject::Create("Camera");
  cam.transform().position({0, 6, -12});
  cam.transform().eulerAngles({20, 0, 0});
  cam.AddComponent<Camera>();
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().eulerAngles({50, 30, 0});
  sun.AddComponent<Light>();
  Box({0, -0.5f, 20}, {60, 1, 80}, {0.3f, 0.55f, 0.3f, 1});
  Box({0, 0.01f, 20}, {8, 0.05f, 80}, {0.25f, 0.25f, 0.28f, 1});
  for (int i = 0; i < 5; ++i) {
    const float z = 4.0f + 10.0f * i;
    const float h = 6.0f + 3.0f * (i % 3);
    Box({-9, h / 2, z}, {6, h, 7}, {0.85f, 0.6f - 0.08f * i, 0.45f, 1});
    Box({9, (h + 2) / 2, z + 4}, {6, h + 2, 7}, {0.5f, 0.62f, 0.85f - 0.05f * i, 1});
  }
  Box({1.5f, 0.6f, 2}, {1.8f, 1.0f, 3.6f}, {0.9f, 0.15f, 0.12f, 1});
  Box({1.5f, 1.3f, 1.8f}, {1.5f, 0.6f, 1.8f}, {0.95f, 0.95f, 0.98f, 1});
}

class AdOverlayGLTest : public testing::EngineTest {
 protected:
  void TearDown() override {
    Display::Shutdown();
    EngineTest::TearDown();
  }
};

TEST_F(AdOverlayGLTest, ARewardedVideoCoversTheSceneWithItsCard) {
  if (const std::string why = testing::OpenTestWindow(); !why.empty()) GTEST_SKIP() << why;
  ScopedSetting inventory("sdk.ads.inventory", "Meadow:fill:0.1:mdw-2040");
  ScopedSetting seconds("sdk.ads.video_seconds", "5");
  City();
  ASSERT_TRUE(sdk::ads::Mediation::Init("6b1d2a4f"));
  Runtime::StepFrames(12, 0.05f);
  ASSERT_TRUE(sdk::ads::Mediation::IsRewardedVideoAvailable());
  sdk::ads::Mediation::ShowRewardedVideo();
  Runtime::StepFrames(20, 0.05f);  // a second into the countdown

  const testing::TempDir dir;
  const std::filesystem::path file = dir / "ads-rewarded-overlay.png";
  bool saved = false;
  std::string error;
  Screenshot::Capture(file.string(), [&](bool ok, const std::string& e) {
    saved = ok;
    error = e;
  });
  Runtime::StepFrames(1, 0.05f);
  ASSERT_TRUE(saved) << error;

  Picture pic;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &pic.w, &pic.h, &channels, 4);
  ASSERT_NE(data, nullptr);
  pic.rgba.assign(data, data + static_cast<std::size_t>(pic.w) * pic.h * 4);
  stbi_image_free(data);
  ASSERT_EQ(pic.w, 1280);
  ASSERT_EQ(pic.h, 720);

  // The card (620x400 in the middle) in its own colour near its left edge; the ribbon
  // along its top; outside it the scene, shaded dark but not black.
  EXPECT_TRUE(Near(pic.At(345, 400), {0.97f, 0.96f, 0.93f, 1}));
  EXPECT_TRUE(Near(pic.At(345, 175), {0.95f, 0.62f, 0.12f, 1}));
  const Color shaded = pic.At(100, 100);
  EXPECT_LT(shaded.r + shaded.g + shaded.b, 0.6f);
  EXPECT_GT(shaded.r + shaded.g + shaded.b, 0.02f);
  // The title and countdown leave dark and orange marks inside the card.
  int marks = 0;
  for (int y = 180; y < 460; ++y)
    for (int x = 500; x < 780; ++x) marks += !Near(pic.At(x, y), {0.97f, 0.96f, 0.93f, 1}, 0.1f);
  EXPECT_GT(marks, 500);

  if (const char* keep = std::getenv("ERRAND_ADS_SHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace engine
